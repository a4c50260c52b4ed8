// A value that belongs to the running Qt application object: made on first use,
// freed with the application. So no Qt object made on the way (an icon, font
// metrics, an image) outlives QApplication, and a later application object (the
// tests make one per program, RunProgram may make another) gets its own, and its
// own connections and filters.
//
//   static ApplicationScoped<QIcon> icon;
//   return icon.get([] { return QIcon(":/zorvel/icon.png"); });
//
// The static ApplicationScoped itself holds only a plain pointer, cleared when the
// application frees the value.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <utility>

template <class T> class ApplicationScoped {
  public:
    // The value of the running application; `make` makes it the first time. Without
    // an application object the value lives unowned until one exists.
    template <class Make> T &get(Make make)
    {
        QCoreApplication *application = QCoreApplication::instance();
        if (m_holder && m_holder->parent() != application)
            delete m_holder;
        if (!m_holder) {
            m_holder = new Holder(*this, make());
            m_holder->setParent(application);
        }
        return m_holder->value;
    }

  private:
    struct Holder : QObject {
        Holder(ApplicationScoped &owner, T made) : owner(owner), value(std::move(made)) {}
        ~Holder() override { owner.m_holder = nullptr; }
        ApplicationScoped &owner;
        T value;
    };
    Holder *m_holder = nullptr;
};

// Runs `install` once for each application object, whose connections and filters
// go with it; `done` remembers it for the running one.
template <class Install> void OncePerApplication(ApplicationScoped<bool> &done, Install install)
{
    if (!QCoreApplication::instance() || std::exchange(done.get([] { return false; }), true))
        return;
    install();
}
