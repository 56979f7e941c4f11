#pragma once
// The contact's profile picture: the file named in CProfileImage, shown in the
// frame picScale shrunk to fit (never enlarged), with the add and remove
// buttons of its heading. The image file itself is never copied or changed.
#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSize>

class ContProfileImage : public QObject {
    Q_OBJECT
public:
    // frame: the record's picture frame (made here when null); the picture is shown in
    // ImgScale, a label inside it.
    explicit ContProfileImage(QWidget* host, QWidget* frame = nullptr);

    void LoadProfileImage();
    void writeProfileImage(const QString& profile_Image_Path);
    void deleteProfileImage();
    // Shows the file in the frame, shrunk to fit; the empty path clears it.
    void ScaleIMG(const QString& PicFle);

    // The heading's buttons: 18 chooses a picture file, 17 removes the picture after asking.
    void AddImage_Click();
    void RemoveImage_Click();

    // The picture shown when the file is missing.
    static QPixmap DefaultPicture();

    QWidget* picScale = nullptr;
    QLabel* ImgScale = nullptr;
    // The frame size recorded at the first ScaleIMG of the window's life (pixels).
    QSize recordedFrame() const { return m_frame; }
    // The file shown, "" when none; the default picture shows for a missing file.
    QString shownFile() const { return m_shown; }
    bool showsDefault() const { return m_default; }

    static const QString kDialogTitle;   // "Select Profile Image"
    static const QString kDialogFilter;  // the open dialog's filter

private:
    QSize m_frame;
    bool m_recorded = false;
    QString m_shown;
    bool m_default = false;
public:
    // The contact the record shows: everything the pane reads and writes is for it.
    void setContact(long key) { m_lngContactID = key; }
    long contactKey() const { return m_lngContactID; }

private:
    long m_lngContactID = 0;
};
