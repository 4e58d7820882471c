#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>

// Types into a box as a user would; text the key simulation cannot send (Chinese) is
// committed at once, as an input method does.
inline void typeInto(QLineEdit* box, const QString& text) {
    QVERIFY(box);
    box->setFocus();
    box->clear();
    bool latin = true;
    for (QChar c : text)
        latin = latin && c.unicode() < 0x80;
    if (latin)
        QTest::keyClicks(box, text);
    else
        box->insert(text);
}
