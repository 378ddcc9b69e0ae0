#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace vexo::test {

// One application for the test program, never destroyed: Qt's own statics
// go first at exit.
inline QApplication &dialogApplication()
{
    static int argc = 1;
    static char name[] = "vexo_functions_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *s_application = qobject_cast<QApplication *>(QCoreApplication::instance())
        ? qobject_cast<QApplication *>(QCoreApplication::instance())
        : new QApplication(argc, argv);
    return *s_application;
}

// Closes the next message box that opens and keeps its text, so that a
// dialog refusing its input can be driven without a user.
class MessageBoxCatcher {
public:
    MessageBoxCatcher()
    {
        QTimer::singleShot(0, [this] { poll(); });
    }
    const QString &text() const { return m_text; }

private:
    void poll()
    {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            m_text = box->text();
            box->done(QMessageBox::Ok);
            return;
        }
        if (++m_attempts < 200)
            QTimer::singleShot(10, [this] { poll(); });
    }
    QString m_text;
    int m_attempts = 0;
};

} // namespace vexo::test
