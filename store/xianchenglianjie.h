#pragma once
// Work off the window's thread (an import, a copy) talks to the database through a connection
// of its own: a connection belongs to the thread that made it, and the window's must not be
// used from a second thread.
#include <QString>

namespace store {

// While it lives, every store call on the thread that made it uses this connection: on the
// SQLite file a second connection to the live file (one transaction of it waits for another
// writer like every other); on a server a handle that hands each call to the server
// connection's thread, as the window's calls are. Make it on the worker thread, after the
// default connection is set up, and let it end there before the thread does.
class XianChengLianJie
{
public:
    XianChengLianJie();
    ~XianChengLianJie();
    XianChengLianJie(const XianChengLianJie&) = delete;
    XianChengLianJie& operator=(const XianChengLianJie&) = delete;

    // Empty when the connection can be used, else the driver's reason. A missing live file is
    // not created: the connection stays closed and every statement on it fails.
    QString cuoWu() const { return cuoWu_; }

private:
    QString ming_;
    QString cuoWu_;
};

// The name of the calling thread's own connection; empty on a thread without one.
QString xianChengLianJieMing();

}  // namespace store
