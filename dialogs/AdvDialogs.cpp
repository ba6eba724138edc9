/*
 * Shows the application's message dialogs on the window thread. MessageFormDlg is the only
 * function here that makes and runs a form; when a dialog answerer is installed, the answerer
 * replies and no window appears. The question and Ok-style helpers call it with fixed buttons and
 * map first-button results to mrYes, mrNo or mrOk. While a form runs, two scoped guards hold the
 * wait cursor and lower other stay-on-top windows. An empty caption falls back to the title set
 * here, and that title falls back to the display name.
 */
#include "dialogs/AdvDialogs.h"

#include "dialogs/DialogAnswerer.h"
#include "util/WindowThread.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace {

// The dialog is topmost; other topmost windows of the application step back
// for its time so they cannot cover it.
class TTopmostsNormalised
{
public:
    explicit TTopmostsNormalised(const QWidget *dialog)
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            QWindow *handle = w->windowHandle();
            // Skips the dialog itself, hidden widgets, widgets with no native window yet, and
            // windows that are not on top.
            if (w == dialog || !w->isVisible() || !handle || !(handle->flags() & Qt::WindowStaysOnTopHint))
                continue;
            handle->setFlags(handle->flags() & ~Qt::WindowStaysOnTopHint);
            fWindows.append(handle);
        }
    }
    ~TTopmostsNormalised()
    {
        // A QPointer turns null once its window is gone, so windows destroyed meanwhile are
        // skipped.
        for (QWindow *handle : std::as_const(fWindows))
            if (handle)
                handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
    }

private:
    QList<QPointer<QWindow>> fWindows;
};

// The busy pointer over the whole application while a dialog is up; taken
// back on every way out, an escaping error included.
class TBusyPointer
{
public:
    TBusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyPointer() { QApplication::restoreOverrideCursor(); }
    TBusyPointer(const TBusyPointer &) = delete;
    TBusyPointer &operator=(const TBusyPointer &) = delete;
};

} // namespace

int MessageFormDlg(const QString &message, const QStringList &captions, int dlgType, const QString &caption,
                   int buttonHeight, bool systemMenu, bool escapeCancels, bool altF4Allowed, const QString &cbCaption,
                   const QString &cbSection, const QString &cbKey, int cbValue)
{
    // The database's thread asks too; windows live on the application's.
    return onWindowThread([&] {
        // An installed answerer returns its answer at once, with no cursor change, beep or window.
        if (const TDialogAnswerer &answer = dialogAnswerer())
            return answer(message, dlgType);

        TBusyPointer busy;
        QApplication::beep();
        std::unique_ptr<TMessageForm> form =
            CreateMessageForm(message, captions, dlgType, caption, buttonHeight, systemMenu, escapeCancels,
                              altF4Allowed, cbCaption, cbSection, cbKey, cbValue);
        // It is made after the form so it can leave that form on top. It is destroyed before the
        // form, once exec has returned, giving the other windows their hint back.
        TTopmostsNormalised stepBack(form.get());
        return form->exec();
    });
}

namespace {
QString &applicationTitleSlot()
{
    static QString title;
    return title;
}
} // namespace

QString ApplicationTitle()
{
    const QString &title = applicationTitleSlot();
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

void SetApplicationTitle(const QString &title)
{
    applicationTitleSlot() = title;
}

namespace {
QString captionOrTitle(const QString &caption)
{
    return caption.isEmpty() ? ApplicationTitle() : caption;
}

int okDialog(const QString &message, const QString &caption, int dlgType)
{
    const int r =
        MessageFormDlg(message, {QStringLiteral("&Ok")}, dlgType, captionOrTitle(caption), 40, false, false, false);
    // The single button comes back as mrFirstButton; any other result passes through unchanged.
    return r == mrFirstButton ? mrOk : r;
}
} // namespace

int QuestionDlg(const QString &message, const QString &caption, const QString &cbCaption, const QString &cbKey)
{
    const int r =
        MessageFormDlg(message, {QStringLiteral("&Yes"), QStringLiteral("&No")}, mtQuestion, captionOrTitle(caption),
                       40, false, false, false, cbCaption, QStringLiteral("Dialogs"), cbKey, 0);
    // Buttons are numbered from mrFirstButton in caption order: Yes gives mrFirstButton and No the
    // next value.
    if (r == mrFirstButton)
        return mrYes;
    if (r == mrFirstButton + 1)
        return mrNo;
    return r;
}

int InformationDlg(const QString &message, const QString &caption)
{
    // Whatever the form returned, an information dialog reports mrOk.
    okDialog(message, caption, mtInformation);
    return mrOk;
}

int ErrorDlg(const QString &message, const QString &caption)
{
    return okDialog(message, caption, mtError);
}

int WarningDlg(const QString &message, const QString &caption)
{
    return okDialog(message, caption, mtWarning);
}
