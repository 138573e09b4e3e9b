// The class registry reader: any bytes give a registry or nothing, and a registry,
// written again, reads back as itself.

#include "fuzz/fuzz_target.h"
#include "platform/class_registry_file.h"

#include <QJsonDocument>

FUZZ_TARGET(class_registry)
{
    const std::optional<QJsonObject> registry = platform::DecodeClassRegistry(fuzz::Bytes(data, size));
    if (!registry)
        return;
    const QJsonObject classes = registry->value(QStringLiteral("classes")).toObject();
    for (auto it = classes.begin(); it != classes.end(); ++it)
        (void)it.value().toObject().value(QStringLiteral("library")).toString();
    const std::optional<QJsonObject> again =
        platform::DecodeClassRegistry(QJsonDocument(*registry).toJson(QJsonDocument::Indented));
    FUZZ_CHECK(again && *again == *registry);
}
