#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

// The cover "封面": one picture over the whole maximised window, shown behind the
// sign-in. The picture is images/背景.jpg beside the program, or our own drawing when
// that file is missing or unreadable.
class CoverForm : public QWidget {
    Q_OBJECT
public:
    explicit CoverForm(QWidget* parent = nullptr);

    // The picture the form carries of its own.
    static QImage defaultPicture(const QSize& size = QSize(1600, 1000));
    static QString picturePath();
    // The picture from the file, or ours when the file cannot be read.
    static QImage picture();

    // True when the picture came from the file.
    bool showsFile() const { return m_fromFile; }

private:
    QLabel* m_image = nullptr;
    bool m_fromFile = false;
};
