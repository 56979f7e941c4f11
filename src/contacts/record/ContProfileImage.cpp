/*
 * Keeps a contact's picture as a file path in CProfileImage and shows that file, scaled down,
 * inside a frame. Loading, adding and removing end in ScaleIMG, which also resizes the frame
 * around the picture, so the size the frame had at the first call is kept as the limit for the
 * later ones. The row is chosen by the contact key, which must be set before a picture is loaded,
 * stored or removed. The table is changed before the display, so a refused save leaves the shown
 * picture as it was.
 */
#include "contacts/record/ContProfileImage.h"

#include "contacts/lists/RecordWindow.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vberror.h"
#include "widgets/columnfit.h"

using namespace modGeneral;

const QString ContProfileImage::kDialogTitle = QStringLiteral("Select Profile Image");
const QString ContProfileImage::kDialogFilter = QStringLiteral("Image (*.jpg *.bmp)");

// Without a frame from the record, one is made on the host; 3615 / 15 gives its 241 pixels. The
// label starts hidden and without size, so nothing shows until ScaleIMG runs.
ContProfileImage::ContProfileImage(QWidget* host, QWidget* frame) : QObject(host), picScale(frame) {
    if (!picScale) {
        picScale = new QWidget(host);
        picScale->resize(241, 241);  // 3615 twips
    }
    picScale->setObjectName("picScale");
    ImgScale = new QLabel(picScale);
    ImgScale->setObjectName("ImgScale");
    ImgScale->setScaledContents(false);
    ImgScale->setGeometry(0, 0, 0, 0);
    ImgScale->setVisible(false);
}

QPixmap ContProfileImage::DefaultPicture() {
    // A plain head-and-shoulders outline.
    QPixmap pm(96, 96);
    pm.fill(QColor(0xE8, 0xE8, 0xE8));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xA0, 0xA0, 0xA0));
    p.drawEllipse(QRectF(30, 14, 36, 36));
    // Angles count in sixteenths of a degree, so 180 * 16 draws the upper half of the ellipse: the
    // shoulders span y 56 to 88 and stay inside the 96 pixels, though the ellipse's box reaches
    // 120.
    p.drawChord(QRectF(14, 56, 68, 64), 0, 180 * 16);
    return pm;
}

void ContProfileImage::ScaleIMG(const QString& PicFle) {
    try {
        // Taken once: the frame shrinks to each picture below, and reading its size again would
        // make a small picture the limit for the next one.
        if (!m_recorded) {
            m_frame = picScale->size();
            m_recorded = true;
        }
        ImgScale->move(0, 0);
        picScale->resize(m_frame);
        ImgScale->setScaledContents(false);
        m_shown.clear();
        m_default = false;
        QPixmap pm;
        if (!PicFle.isEmpty()) {
            if (!QFileInfo(PicFle).isFile()) {
                // A missing file: the default picture at its own size, in the frame at its recorded size.
                const QPixmap def = DefaultPicture();
                ImgScale->setPixmap(def);
                ImgScale->resize(def.size());
                ImgScale->setVisible(true);
                // m_shown was cleared above and stays empty here, so shownFile() names no file
                // while the default picture shows.
                m_default = true;
                return;
            }
            QImageReader reader(PicFle);
            // Applies the orientation stored in the file, so that the width and height used below
            // are those of the upright picture.
            reader.setAutoTransform(true);
            const QImage img = reader.read();
            if (img.isNull()) {
                // Not a picture: nothing is shown.
                ImgScale->clear();
                // The frame keeps its recorded size here, whereas the empty path runs on to the
                // end and shrinks the frame to nothing.
                ImgScale->setVisible(false);
                return;
            }
            pm = QPixmap::fromImage(img);
        }
        ImgScale->setPixmap(pm);
        ImgScale->resize(pm.size());
        // The label stretches the pixmap to its own size, so from here on the fit is made by
        // resizing the label alone.
        ImgScale->setScaledContents(true);
        const double w = pm.width(), h = pm.height();
        const double fw = m_frame.width(), fh = m_frame.height();
        if (w > 0 && h > 0) {
            // The longer side decides: in a 241 x 241 frame a 482 x 300 picture gets 241 / 482 =
            // 0.5 and becomes 241 x 150. A very flat one, 1000 x 2, would come to a height of 0
            // and is held at 1.
            const double ratio = w > h ? fw / w : fh / h;
            // Shrunk to fit, never enlarged.
            if (ratio < 1) ImgScale->resize(qMax(1, int(w * ratio)), qMax(1, int(h * ratio)));
        }
        picScale->resize(ImgScale->size());
        ImgScale->move(0, 0);
        ImgScale->setVisible(!pm.isNull());
        m_shown = pm.isNull() ? QString() : PicFle;
    } catch (const std::exception&) {
        // A picture that cannot be shown leaves the frame as far as it got.
    }
}

void ContProfileImage::LoadProfileImage() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM CProfileImage WHERE fkContID = ?",
                                                    {qlonglong(m_lngContactID)});
        // Without a row, or with Active off, ScaleIMG is not called and the frame stays as it is.
        if (!rs.eof() && rs.flag("Active")) ScaleIMG(rs.text("PathToImage"));
        rs.close();
    } catch (...) {
        PartUnread("frmContEntry.LoadProfileImage", LogOnly());
    }
}

void ContProfileImage::writeProfileImage(const QString& profile_Image_Path) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM CProfileImage WHERE fkContID = ?",
                                                    {qlonglong(m_lngContactID)});
        // A contact that already has a row gets it updated, so choosing a second picture replaces
        // the path and adds no row.
        if (rs.eof()) {
            rs.addNew();
            rs.set("fkContID", qlonglong(m_lngContactID));
        } else {
            rs.edit();
        }
        rs.set("PathToImage", profile_Image_Path);
        rs.set("Active", true);
        rs.update();
        rs.close();
        // Reached when the update went through; a refusal jumps to the catch, before the display
        // changes.
        ScaleIMG(profile_Image_Path);
    } catch (const std::exception& e) {
        // The column holds only so many characters (counted as the file counts them):
        // the record-set layer refuses a longer path before anything is written.
        if (ErrNumber(e) == vberr::FieldTooSmall) {
            LogCaught("frmContEntry.writeProfileImage", e);
            // The limit is named in the message when the column's size is known; 0 or less leaves
            // it out.
            const int size = columnfit::columnSize("CProfileImage", "PathToImage");
            MsgBox("The path of the picture's file is too long." +
                       (size > 0 ? QString(" (%1 characters max)").arg(size) : QString()) +
                       "\nThe profile image was not changed.",
                   vbOKOnly, kAppTitle);
            return;
        }
        // Refused: the picture shown stays, and the user is told why.
        ReportRecordSaveError(RecordWindowOf(parent()), "frmContEntry.writeProfileImage", e,
                              "An un-known error occurred while setting the Profile Image!");
    }
}

void ContProfileImage::deleteProfileImage() {
    try {
        g_dbLocal.execute("DELETE * FROM CProfileImage WHERE fkContID = ?", {qlonglong(m_lngContactID)});
        // The empty path clears the label and the shown file name.
        ScaleIMG(QString());
    } catch (const std::exception& e) {
        ReportRecordSaveError(RecordWindowOf(parent()), "frmContEntry.deleteProfileImage", e,
                              "An un-known error occurred while removing the Profile Image!");
    }
}

void ContProfileImage::AddImage_Click() {
    try {
        // Cancel gives no file name, so nothing is stored or shown again.
        const QString file = GetOpenFileName(kDialogTitle, QString(), kDialogFilter);
        if (!file.isEmpty()) writeProfileImage(file);
    } catch (const std::exception& e) {
        ReportError("frmContEntry.picPop_Click", e, Apology("An un-known error occurred!"));
    }
}

void ContProfileImage::RemoveImage_Click() {
    try {
        if (MsgBox("Remove Profile Image for current contact.\n (Image link is removed but image file is NOT "
                   "deleted.)\nAre you sure?",
                   vbYesNo | vbQuestion, "Confirm Remove Profile Image") == vbYes)
            deleteProfileImage();
    } catch (const std::exception& e) {
        ReportError("frmContEntry.picPop_Click", e, Apology("An un-known error occurred!"));
    }
}
