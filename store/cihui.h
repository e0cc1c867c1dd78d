#pragma once
// The exact words stored in the database and compared as whole strings.
#include <QString>

inline const QString LEI_XING_ADMIN = QStringLiteral("admin");
inline const QString LEI_XING_NORMAL = QStringLiteral("normal");
inline const QString WEI_JIE = QStringLiteral("未借");
inline const QString YI_JIE = QStringLiteral("已借");
inline const QString ZAI_YONG_DU_ZHE = QStringLiteral("在用");
