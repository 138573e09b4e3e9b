#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velantrio"));
    QApplication::setOrganizationName(QStringLiteral("Velantrio"));
    return 0;
}
