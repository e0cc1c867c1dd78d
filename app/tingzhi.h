#pragma once
class QObject;

// Turns SIGTERM and SIGINT into an orderly quit of the event loop, so a session
// logout or `kill` closes the window the same way the close button does.
void anZhuangTingZhiXinHao(QObject* parent);
