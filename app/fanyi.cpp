/*
 * Installs the qtbase zh_CN catalogue once per process; a static remembers the installed
 * translator.
 */
#include "fanyi.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool anZhuangFanYi(QCoreApplication* app)
{
    static QTranslator* yiZhuang = nullptr;
    if (yiZhuang)
        return true;
    auto* t = new QTranslator(app);
    if (!t->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        // A failure remembers nothing, so a later call tries again.
        delete t;
        return false;
    }
    app->installTranslator(t);
    yiZhuang = t;
    return true;
}
