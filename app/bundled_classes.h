#pragma once
// The classes that ship with the program: the ruler control, served by the Gradulo
// library beside the program's binary unless another library is registered for it.

#include "platform/class_registry.h"
#include "ruler/ruler_interface.h"

namespace app {

inline platform::BundledClass RulerClass()
{
    const auto text = [](std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); };
    return {text(ruler::kProgId), text(ruler::kClsidUserControl1), QStringLiteral("libGradulo.so")};
}

inline void InstallBundledClasses()
{
    platform::InstallBundledClass(RulerClass());
}

} // namespace app
