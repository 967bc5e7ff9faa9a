#pragma once

#include <QStringList>
#include <QWidget>

class Connection;
class ExamAdmin;
class Pagewright;
class QLabel;
enum class DocumentOutcome;

// "打印预览": the window of the one print control myp. Created hidden at
// start-up; shown before every document; closing it only hides it and, while
// a document is being made, clears ExamAdmin.Printing so that the routine
// ends the document at its next test.
class PrintPreview : public QWidget
{
    Q_OBJECT
public:
    explicit PrintPreview(ExamAdmin &admin, QWidget *parent = nullptr);

    Pagewright &myp() const { return *m_myp; }
    // Shows the window (centred the first time, restored when minimised),
    // brings it to the front and clears what it said of the last document.
    void showForDocument();
    // After a document routine: a document cut short at the page limit is
    // not presented as complete (title and status line say so); a refused
    // one leaves the window as it was before the command.
    void documentEnded(DocumentOutcome outcome);
    // Gives the control the settings kept in c and keeps there every setting
    // changed on it from now on while no document is being made (a
    // document's own margins and fonts are not the operator's settings).
    void keepSettingsIn(Connection &c);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ExamAdmin &m_admin;
    Pagewright *m_myp;
    QLabel *m_status;
    bool m_shownOnce = false;
    Connection *m_settings = nullptr;
    QStringList m_changed; // bag keys changed and not yet stored
    void storeSettings();
    bool m_shownBefore = false; // visible when the last document began
};
