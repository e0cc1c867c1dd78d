/*
 * Installs SIGTERM and SIGINT handlers that only write one byte into a socket pair; a notifier on
 * the other end reads it on the event loop and quits the application there.
 */
#include "tingzhi.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int guanDao[2] = {-1, -1};

void chuLi(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(guanDao[0], &c, 1);  // only async-signal-safe work here
}
}  // namespace

void anZhuangTingZhiXinHao(QObject* parent)
{
    // If the pair cannot be made, nothing is installed and both signals keep the action they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, guanDao) != 0)
        return;
    auto* n = new QSocketNotifier(guanDao[1], QSocketNotifier::Read, parent);
    QObject::connect(n, &QSocketNotifier::activated, parent, [n] {
        char c;
        [[maybe_unused]] const auto r = ::read(guanDao[1], &c, 1);
        // Disabled after the first byte, so a second signal before the loop ends starts no further
        // quit.
        n->setEnabled(false);
        QCoreApplication::quit();
    });
    struct sigaction sa = {};
    sa.sa_handler = chuLi;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}
