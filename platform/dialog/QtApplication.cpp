#include "platform/dialog/QtApplication.h"

#include <QApplication>

#include <atomic>
#include <string>

namespace {

std::atomic<QApplication*> made{nullptr};
std::atomic<bool> quitAsked{false};
std::atomic<int> quitCode{0};

// QCoreApplication::exit ends every loop running in the application's thread
// and makes every later one return at once.
void postQuit(QApplication* application) {
    QMetaObject::invokeMethod(
        application, [] { QCoreApplication::exit(quitCode.load()); }, Qt::QueuedConnection);
}

} // namespace

QApplication& QtApplication::ensure(const char* program) {
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        made.store(running);
        return *running;
    }
    // QApplication keeps references to its arguments for its whole life.
    static int argc = 1;
    static std::string name = program;
    static char* argv[] = {name.data(), nullptr};
    // Held by a static pointer and never deleted: Qt's own globals may be gone
    // by the time static objects are destroyed.
    static QApplication* application = new QApplication(argc, argv);
    made.store(application);
    if (quitAsked.load())
        postQuit(application);
    return *application;
}

void QtApplication::quit(int code) {
    quitCode.store(code);
    quitAsked.store(true);
    if (QApplication* application = made.load())
        postQuit(application);
}
