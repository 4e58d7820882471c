/*
 * Signs a user in or, in unlock mode, asks the signed-in one for his password again. The
 * constructor fills the user list, or fixes the entry when unlocking. enter cuts the identifier
 * out of that entry, has CUserModule check it with the password, and writes the result into the
 * application's shared currentUser and findTable. The dialog closes after that and the opener's
 * handler runs last, so it finds the shared state already filled.
 */
#include "auth/SignInForm.h"

#include "auth/ChangePasswordForm.h"
#include "common/DialogRunner.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/auth/CUserModule.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBannerWidth = 340;

// The top of the cover picture (the program's name over the skyline) as the form's decoration.
QPixmap banner(const QImage& cover) {
    // The upper two fifths are kept, in whole pixels, and scaled in proportion: a cover of 680 by
    // 500 gives a strip of 680 by 200, shown at 340 by 100.
    const QImage strip = cover.copy(0, 0, cover.width(), cover.height() * 2 / 5);
    return QPixmap::fromImage(strip.scaledToWidth(kBannerWidth, Qt::SmoothTransformation));
}

} // namespace

SignInForm::SignInForm(Mode mode, QWidget* parent) : QDialog(parent), m_mode(mode) {
    setObjectName(QStringLiteral("登陆"));
    setWindowTitle(mode == Mode::Unlock ? QStringLiteral("解琐") : QStringLiteral("登陆"));

    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("Image1"));
    m_banner->setAlignment(Qt::AlignCenter);

    auto* userLabel = new QLabel(QStringLiteral("用户名"), this);
    userLabel->setObjectName(QStringLiteral("用户名"));
    m_cmb = new QComboBox(this);
    m_cmb->setObjectName(QStringLiteral("cmb"));
    // An identifier may also be typed by hand; NoInsert keeps such text from being added to the
    // list.
    m_cmb->setEditable(true);
    m_cmb->setInsertPolicy(QComboBox::NoInsert);
    m_cmb->setMinimumContentsLength(18);

    auto* passwordLabel = new QLabel(QStringLiteral("密码"), this);
    passwordLabel->setObjectName(QStringLiteral("Label2"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Text2"));
    m_password->setEchoMode(QLineEdit::Password);

    auto* enterButton = new QPushButton(QStringLiteral("进入"), this);
    enterButton->setObjectName(QStringLiteral("Command1"));
    auto* changeButton = new QPushButton(QStringLiteral("修改"), this);
    changeButton->setObjectName(QStringLiteral("Command3"));
    auto* exitButton = new QPushButton(QStringLiteral("退出"), this);
    exitButton->setObjectName(QStringLiteral("Command2"));

    m_version = new QLabel(AppContext::kVersion, this);
    m_version->setObjectName(QStringLiteral("Lab"));

    auto* fields = new QGridLayout;
    fields->addWidget(userLabel, 0, 0);
    fields->addWidget(m_cmb, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(m_password, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(enterButton);
    buttons->addWidget(changeButton);
    buttons->addWidget(exitButton);
    auto* entries = new QVBoxLayout;
    entries->setContentsMargins(12, 8, 12, 8);
    entries->addLayout(fields);
    entries->addLayout(buttons);
    entries->addWidget(m_version, 0, Qt::AlignRight);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(m_banner);
    main->addLayout(entries);

    connect(enterButton, &QPushButton::clicked, this, &SignInForm::enter);
    connect(changeButton, &QPushButton::clicked, this, &SignInForm::changePassword);
    connect(exitButton, &QPushButton::clicked, this, [this] {
        // The flag is set before reject, so an opener that learns of the Rejected answer can
        // already tell 退出 from an ordinary close.
        m_exitChosen = true;
        reject();
        emit exitRequested();
    });

    m_cmb->addItems(CUserModule::LoadUserCombo());
    // Without users the index is -1 and the box starts empty.
    m_cmb->setCurrentIndex(m_cmb->count() > 0 ? 0 : -1);
    if (mode == Mode::Unlock) {
        const CurrentUserInfo& u = app().currentUser;
        // The identifier must stand first, because enter reads the user from this text even though
        // the box is disabled.
        m_cmb->setEditText(u.personId + QStringLiteral("  ") + u.personName);
        m_cmb->setEnabled(false);
    }

    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    placeNearCorner();
    m_password->setFocus();
}

void SignInForm::setVersionText(const QString& version) {
    m_version->setText(version);
}

void SignInForm::setCover(const QImage& cover) {
    // Without a picture the banner stays as it is and the form does not move.
    if (cover.isNull()) return;
    m_banner->setPixmap(banner(cover));
    // The strip changes the height of the form, so size and position are worked out again.
    placeNearCorner();
}

void SignInForm::placeNearCorner() {
    adjustSize();
    FormSize::place(this, 0.98, 0.98);
}

void SignInForm::enter() {
    // The first six characters are the identifier: an entry of "010002", two spaces and a name
    // gives "010002". A shorter text is passed on whole and left to CheckUser to judge.
    const QString personId = m_cmb->currentText().trimmed().left(6);
    const QString password = m_password->text().trimmed();
    QString rights;
    // Nothing shared has been written yet, so a failed attempt leaves the current user as he was
    // and the form open for another try.
    if (!CUserModule::CheckUser(personId, password, rights)) {
        Prompt::message(QStringLiteral("用户名或密码不正确，请重新输入！"));
        return;
    }

    CurrentUserInfo& u = app().currentUser;
    if (const auto rec = CUserModule::GetUser(personId)) {
        u.personId = rec->personId;
        u.personName = rec->personName;
        u.groupId = rec->groupId;
        u.groupName = rec->groupName;
    }
    // What the menus show and what opening a form checks must be the same string.
    u.functionList = rights;
    // Built from the identifier just verified, so every user keeps a table of his own.
    app().findTable = QStringLiteral("find") + personId;

    // accept hides the dialog and sets its result, but this function runs on: the notice and the
    // handler below come while the form object still exists and before a surrounding exec returns.
    accept();
    // Names that two users bear let each change the other's documents: the administrator is
    // told at every start until they are renamed.
    if (m_mode == Mode::Startup && app().isAdmin()) {
        const QStringList same = CUserModule::DuplicateNames();
        if (!same.isEmpty())
            Prompt::information(
                QStringLiteral("以下用户姓名被多个用户使用，单据按姓名记录制单人，同名的用户可以"
                               "修改、删除彼此的单据。请在用户注册中为他们改用不同的名称：\n") +
                same.join(QLatin1Char('\n')));
    }
    // The handler is optional; an opener without one goes by the dialog's result.
    if (m_onSignedIn) m_onSignedIn(rights);
}

void SignInForm::changePassword() {
    // Nothing passes between the two forms, so after a change the new password still has to be
    // typed here.
    ChangePasswordForm form(this);
    DialogRunner::exec(&form);
}
