#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class ExamGrid;
class FlexGrid;
class FlexGridView;
class WindowHost;
class QToolBar;
class QVBoxLayout;

// What the main window expects of every data window (settings windows,
// registration, marks and mark-view windows): the grid ExamGrid1, the edit
// state, the child toolbar Toolbar1, the caption (windowTitle) and the
// procedures Save(), Form_Activate(), Import_Click(); registration windows
// also RandomizeRows_Click(), registration and marks windows OpenMarkReg().
//
// The base also carries what the family shares: header sorting with
// accumulated keys, the selection-mode switching and the pop-up menu on the
// mouse events, the modified flag on edits, and the unload question.
class DataWindow : public QWidget
{
    Q_OBJECT
public:
    // The three edit states.
    static const QString ViewState;        // "查看"
    static const QString EditAllState;     // "编辑全部"
    static const QString EditCurrentState; // "编辑当前"

    explicit DataWindow(QWidget *parent = nullptr);
    ~DataWindow() override;

    // The window's grid, created on first use.
    ExamGrid &ExamGrid1();
    // "查看", "编辑全部" or "编辑当前".
    QString EditState;

    QToolBar *Toolbar1() const { return m_toolbar; }
    // The grid control bound through ExamGrid1, and the view that shows it.
    FlexGrid *Grid1() const { return m_grid; }
    FlexGridView *gridView() const { return m_view; }

    // Writes the pending changes (throws on failure).
    virtual void Save();
    // Rebuilds the main window's menus for this window and its edit state.
    virtual void Form_Activate() = 0;
    // Tears them down when another window becomes active.
    virtual void Form_Deactivate();
    virtual void Import_Click() = 0;

    // Registration windows.
    virtual bool hasRandomizeRows() const { return false; }
    virtual void RandomizeRows_Click() {}
    // Registration and marks windows: a new mark-view window bound to the
    // batch's rows, not yet shown; null where the window has none.
    virtual bool hasOpenMarkReg() const { return false; }
    virtual DataWindow *OpenMarkReg(const QString &buntchName);

    // The unload: asks the window's unsaved-changes question when modified.
    // False keeps the window open. Always empties the status panel. Once it
    // said yes, closing the window asks nothing more.
    bool queryUnload();
    // True once the window agreed to close (it goes with the next event loop turn).
    bool isUnloaded() const { return m_unloadAsked; }
    // Takes back a yes of queryUnload when the close did not happen after all.
    void keepLoaded() { m_unloadAsked = false; }

protected:
    // The question asked on unload, e.g. "考点数据已修改，保存吗？".
    virtual QString unsavedQuestion() const = 0;
    virtual void UpdateStatusLine() = 0;
    // Registration and marks windows mark the grid modified after sorting.
    virtual bool modifiedBySort() const { return false; }

    // The mode menus of the main window for EditState.
    void showModeMenus();
    // The main window's menus for this window: the mode menus and the
    // window's own adjustments (part of Form_Activate).
    virtual void adjustMenus() = 0;
    // Adds a child toolbar button whose click runs the main window's command of its tag.
    void addToolbarButton(const QString &caption, const QString &tag, const QString &toolTip,
                          const QString &image);
    // Handles the grid control's events; call once, after ExamGrid1().Init
    // bound Grid1.
    void bindGrid();
    // Tells the operator what an import that went through put in, per file.
    void reportImport();
    // The status line again, when this is the window it describes (the rows
    // changed without a cursor move: a value pasted, a row added elsewhere).
    void refreshStatusLine();

    void closeEvent(QCloseEvent *event) override;

    static WindowHost *host();

private:
    void onSortRequested(int col, int order);
    void onGridMouseDown(int button, int shift);
    void onGridMouseUp(int button);

    std::unique_ptr<ExamGrid> m_examGrid;
    QVBoxLayout *m_layout = nullptr;
    QToolBar *m_toolbar = nullptr;
    FlexGrid *m_grid = nullptr;
    FlexGridView *m_view = nullptr;
    bool m_bound = false;
    bool m_unloadAsked = false;
};
