#pragma once
// Signing in through a main window's sign-in view, as a person does: the address typed and sent
// with Return, then the code the test service e-mailed.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include "support/mailed_code.h"
#include "tests/ui/shell/shell_fixture.h"
#include "ui/pages/sign_in_view.h"

namespace corvane::testing {

// The window shows its sign-in view in place of the pages.
inline bool signInShown(ShellWindow& w) {
    return qobject_cast<ui::SignInView*>(w.find<QStackedWidget>("pages")->currentWidget()) != nullptr;
}

// Ends once the window is signed in and back on its pages, online.
inline void signInByView(ShellWindow& w, service::Service& service, const QString& email) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return signInShown(w); }, 20000));
    auto* field = w.find<QLineEdit>("sign-in-email");
    field->clear();
    QTest::keyClicks(field, email);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.find<QWidget>("sign-in-code-step")->isVisible(); }, 10000));
    QTest::keyClicks(w.find<QLineEdit>("sign-in-code"), mailedCode(service, email));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hub().signedIn(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !signInShown(w) && w.hub().online(); }, 20000));
}

}  // namespace corvane::testing
