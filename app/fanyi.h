#pragma once
class QCoreApplication;

// Installs the toolkit's own Simplified Chinese catalogue, so standard buttons and the
// file dialog speak the program's language whatever the system locale. Safe to call
// more than once; returns whether the catalogue was found.
bool anZhuangFanYi(QCoreApplication* app);
