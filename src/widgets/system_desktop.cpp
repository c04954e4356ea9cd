/*
 * Carries out the desktop's requests through Qt: modal message boxes, file dialogs, the default
 * URL handler, detached processes and window activation. Each call goes straight to its Qt
 * function except bringToFront, which creates the platform's WindowActivation on first use and
 * keeps it for all later calls.
 */
#include "widgets/system_desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>
#include <QWidget>

QMessageBox::StandardButton SystemDesktop::ask(QWidget *parent, QMessageBox::Icon icon,
                                               const QString &text, const QString &title,
                                               QMessageBox::StandardButtons buttons)
{
    // A hidden parent would keep the box from showing where the user looks.
    QMessageBox box(icon, title, text, buttons, parent && parent->isVisible() ? parent : nullptr);
    // A path or an address in a message can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // exec() gives back the chosen standard button's value, cast back to the enum.
    return QMessageBox::StandardButton(box.exec());
}

QString SystemDesktop::chooseFileToOpen(QWidget *parent, const QStringList &filters)
{
    // The filters are joined with ";;" as Qt expects, and HideNameFilterDetails keeps their
    // patterns out of the names shown.
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filters.join(u";;"), nullptr,
                                        QFileDialog::HideNameFilterDetails);
}

QString SystemDesktop::chooseFileToSave(QWidget *parent, const QString &title,
                                        const QString &suggested, const QStringList &filters)
{
    return QFileDialog::getSaveFileName(parent, title, suggested, filters.join(u";;"));
}

bool SystemDesktop::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool SystemDesktop::startProgram(const QString &program, const QStringList &arguments,
                                 const QString &folder)
{
    return QProcess::startDetached(program, arguments, folder);
}

void SystemDesktop::bringToFront(QWidget *window, const QByteArray &activationToken)
{
    if (!window)
        return;
    // Chosen once from the platform name; a null window returns earlier, so no activation is
    // created for it.
    if (!m_activation)
        m_activation = WindowActivation::forPlatform(QGuiApplication::platformName());
    m_activation->bringToFront(*window, activationToken);
}
