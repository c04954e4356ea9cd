#pragma once

#include "picture/picture_service.h"
#include "print/print_choice.h"
#include "print/print_job.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class HandoverServer;
class Layout;
class PictureDocument;

// Where a print goes: the window and the command line each print through their own
// (PrintCommand, with their own messages and their own way of naming a PDF file).
class PrintTarget
{
  public:
    virtual ~PrintTarget() = default;
    // The job when it went out.
    virtual std::optional<PrintJob::Description> print(const Layout &layout,
                                                       const PrintChoice &choice,
                                                       const QImage &picture,
                                                       const QString &picturePath) = 0;
    virtual bool printCalibration(const Layout &layout, const PrintChoice &choice) = 0;
    // The job as it would print now; a target that cannot show one shows nothing.
    virtual void preview(const Layout &layout, const PrintChoice &choice, const QImage &picture)
    {
        Q_UNUSED(layout)
        Q_UNUSED(choice)
        Q_UNUSED(picture)
    }
};

// One run of the program below its window: the layout, the current picture, the print
// choice and the files kept between runs in the data folder. The window and the command
// line are its two front ends; neither computes what belongs here. No widgets.
//
// The actions: open the data folder, restore the last run, open a picture, take a
// hand-over, choose a paper, turn the picture, print, preview, print the test sheet,
// save.
class Session : public QObject
{
    Q_OBJECT

  public:
    explicit Session(QObject *parent = nullptr);
    ~Session() override;

    Layout &layout() { return *m_layout; }
    const Layout &layout() const { return *m_layout; }
    PictureDocument &picture() { return *m_picture; }
    const PictureDocument &picture() const { return *m_picture; }

    // The data folder of the program in programFolder, made when it is not there yet. A
    // folder that cannot be made leaves the session without one (nothing is saved): the
    // warning to say, or an empty text.
    QString openDataFolder(const QString &programFolder);
    // The data folder, made by the front end; usable: it exists and is a folder.
    void setDataFolder(const QString &folder, bool usable);
    QString dataFolder() const { return m_dataFolder; }
    bool dataFolderUsable() const { return m_dataFolderUsable; }
    QString dataFile(const QString &name) const;

    // The last run's layout: the settings file and the printers' corrections, raised as a
    // user's choices would be. warning: a printers' file that could not be read. The last
    // picture is then due unless a picture comes in first (see restoreLastPicture).
    void restoreSavedLayout(QString *warning);
    // The layout every run starts from, the magnification "1.0" on the first paper, and
    // the last run's over it (restoreSavedLayout).
    void restoreLastRun(QString *warning);
    // The last picture is read only after the start argument: a picture that comes in in
    // its place is taken instead, and the last picture is then never read.
    bool lastPictureDue() const { return m_lastPictureDue; }
    // Reads the last picture, without a word when it cannot be; false then.
    bool restoreLastPicture();

    // Reads a picture file and makes it the current picture; the caption stays.
    PictureService::Failure loadPicture(const QString &path, int iconSize);

    // The ways a picture comes in. iconSize: the icon choices' size, 0 for none. Nothing
    // changes when the file cannot be read; the caption names where the picture came
    // from only once it is in.
    // A picture file of the user's (the file dialog, a drop, "Open with"): the caption is
    // its path.
    PictureService::Failure openPictureFile(const QString &path, int iconSize);
    // A sibling program's file in the data folder, started with its argument.
    PictureService::Failure openSiblingFile(const QString &fileName, const QString &caption,
                                            int iconSize);
    // The start argument: a sibling's name ("qhollin") brings its file in, a picture
    // file's path that file ("Open with"); anything else nothing. The file tried, and how
    // it failed.
    struct Tried
    {
        QString path;
        PictureService::Failure failure = PictureService::Failure::None;
    };
    Tried openStartArgument(const QString &argument, int iconSize);
    // The picture a start shows: the start argument's, and only when none came in in its
    // place, the last picture. lastPictureMissing: the last picture was due and could not
    // be read.
    struct StartPicture : Tried
    {
        bool lastPictureMissing = false;
    };
    StartPicture openStartPicture(const QString &argument, int iconSize);
    // A hand-over request's key: the caption of a key taken now (the suite is there).
    std::optional<QString> handoverCaption(int keyCode, int shift) const;
    // The shared file a sibling just wrote, complete before this returns (the sender is
    // released only then).
    PictureService::Failure takeHandover(const QString &caption);

    // Sibling programs hand pictures over through a local socket of the program's folder:
    // the server is made at once and listens from startHandover() on (after the first
    // paint, once the data folder is formed), each request going to handoverRequested.
    void prepareHandover();
    bool startHandover(const QString &programFolder);
    // Closing removes the socket file, so no sender waits on a program that ends.
    void stopHandover();
    // A request's text ("123_1"): the caption of the picture it hands over, when the key
    // it names is taken now.
    std::optional<QString> handoverCaption(const QString &request) const;
    // What waits until the front end's first frame is up: the full reads of large photos,
    // the hand-over server, and the leftovers of writes that a crash cut short (taking
    // the save lock syncs a file to disk).
    void finishStart(const QString &programFolder);
    HandoverServer *handoverServer() const { return m_handover; }

    // Choosing a paper of the catalogue lays it out again, even the current one.
    void choosePaper(int index);

    // A quarter turn clockwise of the current picture's full pixels, band columns at a
    // time, progress(column) after each band; false when memory ran out (the picture
    // stays) or there is no picture.
    enum class Turned
    {
        Done,
        NoPicture,
        OutOfMemory,
    };
    Turned turnPicture(int band, const std::function<void(int column)> &progress);

    const PrintChoice &printChoice() const { return m_printChoice; }
    void setPrintChoice(const PrintChoice &choice) { m_printChoice = choice; }
    // The layout on the print choice, with the current picture's full pixels. The working
    // values take the current paper's row of corrections first, so they show and keep
    // what the print used; a job on another paper than the layout's (角型２号 on A4)
    // keeps that paper's size.
    std::optional<PrintJob::Description> print(PrintTarget &target);
    // The job as it would print now, with the same corrections.
    void preview(PrintTarget &target);
    // The test sheet of the current paper on the print choice.
    bool printCalibration(PrintTarget &target);

    // Writes the settings, the printers' corrections and the last picture; which files
    // could not be written and why, or an empty text.
    QString save();
    // Writes the printers' corrections alone (after a calibration from the command line).
    QString savePrinterCorrections();

  signals:
    // A picture that came in could not be read whole after all: the picture and caption
    // before it are back. quietly: the last picture, read unasked.
    void loadFailed(PictureService::Failure failure, const QString &path, bool quietly);
    // A sibling's request through the socket: its text and the token that lets the
    // window come to the front.
    void handoverRequested(const QString &text, const QByteArray &activationToken);

  private:
    PictureService::Failure loadAs(const QString &path, const QString &caption, int iconSize);
    void pushPictureSize();

    Layout *m_layout;
    PictureDocument *m_picture;
    QString m_dataFolder;
    bool m_dataFolderUsable = false;
    PrintChoice m_printChoice;
    HandoverServer *m_handover = nullptr;
    bool m_lastPictureDue = false;
    const QDateTime m_startedAt = QDateTime::currentDateTime();
    // What went with the picture before a photo whose full read is still running.
    struct BeforeRead
    {
        QString caption;
        bool lastPictureDue = false;
    };
    BeforeRead m_beforeRead;
};
