// The Qt application object of the program: the one place where Qt hands every
// event to the platform, and so the one place where an error escaping an event's
// delivery gets the application's default error handling.
#pragma once

#include <QApplication>

class PlatformApplication : public QApplication {
  public:
    PlatformApplication(int &argc, char **argv);

    // Delivers the event as QApplication does. An error (the run-time library's
    // Exception, a std::exception, anything else) escaping the delivery is shown
    // as every handler's error is (TApplication::ShowException, or the fallback box
    // when there is no application object), and the event counts as handled; the
    // loop that delivered it goes on.
    // A paint's error is shown once the paint is over, never inside it.
    bool notify(QObject *receiver, QEvent *event) override;

  private:
    bool m_paintErrorPending = false;
};
