// The Dided Edoved dialog: the script editor, the script library, the snippets and the runs.
#include "script/qt/CScriptDlg.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>


#include "meta/FileFactFunctions.h"
#include "platform/FileIo.h"
#include "platform/IFileSystem.h"
#include "platform/IUserPrompt.h"
#include "platform/qt/CDeferredSync.h"
#include "platform/qt/CPaintPacer.h"
#include "script/qt/COutputList.h"
#include "script/qt/CScriptEditor.h"

namespace quillet {

namespace {

/// A label whose shortcut moves the focus to pWidget, and the widget below it.
QLabel* AddLabelled(QVBoxLayout* pLayout, const QString& text, QWidget* pWidget, int nStretch,
                    QWidget* pLabelParent) {
    auto* pLabel = new QLabel(text, pLabelParent);
    pLabel->setBuddy(pWidget);
    // Lists and editors of our own do not take their name from the label, as line edits do.
    if (pWidget->accessibleName().isEmpty())
        pWidget->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    pLayout->addWidget(pLabel);
    pLayout->addWidget(pWidget, nStretch);
    return pLabel;
}

constexpr const char* SCRIPT_CURRENT_ENTRY = "<Current Script>";
constexpr const char* SCRIPT_OVERWRITE_QUESTION =
    "Style already Exist\nDo you want to overwrite the existing style: '";
constexpr const char* SCRIPT_DELETE_QUESTION = "Do you want to delete the script\n";

// The file name of a script list entry, kept byte for byte beside its displayed text.
constexpr int SCRIPT_ENTRY_ROLE = Qt::UserRole;

// The dialog's size in pixels: its 604 x 363 layout units at the usual 1.5 x 1.625.
constexpr int SCRIPT_DIALOG_WIDTH = 906;
constexpr int SCRIPT_DIALOG_HEIGHT = 590;
constexpr int SCRIPT_SIDE_COLUMN_WIDTH = 300;
constexpr int SCRIPT_BOX_MIN_HEIGHT = 48;

QString ToQt(const std::string& str) {
    return QString::fromUtf8(str.data(), static_cast<qsizetype>(str.size()));
}

std::string FromQt(const QString& str) { return str.toUtf8().toStdString(); }

// A multi-line box shows lines; its text is exchanged with CR LF between them.
std::string FromBox(const QPlainTextEdit* pBox) {
    std::string strText = FromQt(pBox->toPlainText());
    std::string strOut;
    strOut.reserve(strText.size());
    for (char c : strText) {
        if (c == '\n') strOut += '\r';
        strOut += c;
    }
    return strOut;
}

void ToBox(QPlainTextEdit* pBox, const std::string& strText) { pBox->setPlainText(ToQt(strText)); }

}  // namespace

CScriptDlg::CScriptDlg(IUserPrompt& prompt, IFileSystem& fileSystem, std::string strScriptFolder,
                       QWidget* pParent)
    : QDialog(pParent),
      m_Prompt(prompt),
      m_FileSystem(fileSystem),
      m_strScriptFolder(std::move(strScriptFolder)) {
    if (m_strScriptFolder.empty() || m_strScriptFolder.back() != '/') m_strScriptFolder += '/';
    BuildControls();
    m_pProgressPacer = std::make_unique<CPaintPacer>(m_pProgress);
    m_pProgressSync = std::make_unique<CDeferredSync>([this] { ApplyProgress(); });
    m_pRunner = std::make_unique<CScriptRunner>(m_Basic, *m_pOutput);
    m_pRunner->SetMessagePump(&m_Pump);
    m_pRunner->SetUserPrompt(&m_Prompt);
    m_pRunner->SetProgressCallback([this](int nDone, int nCount) { ShowProgress(nDone, nCount); });
    m_Basic.SetUserPrompt(&m_Prompt);
}

CScriptDlg::~CScriptDlg() {
    // The runner unhooks itself from the interpreter and the output list, which must still live.
    m_pRunner.reset();
}

std::string CScriptDlg::DefaultScriptFolder(IFileSystem& fileSystem) {
    return ::quillet::DefaultScriptFolder(fileSystem.ProgramPath());
}

const std::vector<std::string>& CScriptDlg::SnippetEntries() {
    static const std::vector<std::string> entries = {
        "FileNumber",
        "FileCount",
        "FileName",
        "FileExt",
        "if...then...else...endif",
        "for...next",
        "print \"Text:\", variable",
        "nLength = Len(string) // length of string",
        "string = Left(string, 4)",
        "string = Right(string, 4)",
        "string = Mid(string, nPosition, nCount) // nCount=0 ->till end",
        "string = LCase(string) // lower case",
        "string = UCase(string) // upper case",
        "string = Str(nNumber) // number to string",
        "nNumber = Val(string) // string to number",
        "string = Char(byte)",
        "string = Format(nNumber, nStringLength) //(123,5) -> '00123'",
        "nPosition = Find(string, sub_string)",
        "nPosition = ReverseFind(string, sub_string)",
        "string = Replace(string, old_string, new_string) // all occurrences",
        "string = Delete(string, nPosition, nCount)",
        "string = Insert(string, nPosition, sub_string)",
        "string = FindNumbers(string) // extract first set of numbers from left",
        "string = ReverseFindNumbers(string) // extract first set of numbers from right",
        "string = Trim(string) // trim spaces from left and right",
        "bool = IsNumeric(string)",
        "nPosition = RegexFind(string, \"\\\\d+\") // first match of a pattern, -1: none",
        "string = RegexReplace(string, \"^IMG_(\\\\d+)\", \"Photo-$1\") // $1: group 1",
        "string = RegexGroup(string, \"(\\\\d+)\", 1) // group 1 of the first match",
        "string = FileSize() // size of the file in bytes, as digits",
        "string = FileDate(\"%Y-%m-%d\") // date the file was last modified",
        "string = PhotoDate(\"%Y-%m-%d_%H%M%S\") // date the photo was taken",
        "string = PhotoTag(\"Exif.Image.Model\") // an EXIF, IPTC or XMP value",
        "string = AudioTag(\"artist\") // artist, title, album, track, year, genre, comment",
        "string = NFC(string) // accented letters composed, as most systems write them",
        "string = NFD(string) // accented letters decomposed, as macOS writes them",
        "string = RemoveAccents(string) // letters without their accents",
        "string = ToAscii(string) // transliterated, '_' for the rest",
        "string = SafeName(string) // safe for Windows and FAT volumes",
        "goto 100  // jumps to label 100",
        "100 a = 1 // label 100 ",
        "gosub 100  // jumps to subroutine label 100",
        "100 a = 1 // subroutine 100 \r\nreturn  //return from subroutine ",
        "end // end of script, put subroutines after this",
    };
    return entries;
}

std::string CScriptDlg::SnippetText(const std::string& strEntry) {
    if (strEntry == "for...next") return "for i= 0 to 100\r\n\t//loop body\r\nnext i\r\n";
    if (strEntry == "if...then...else...endif")
        return "if CONDITION then\r\n\t//TRUE code\r\nelse\r\n\t//FALSE code\r\nendif\r\n";
    if (strEntry == "FileCount" || strEntry == "FileNumber" || strEntry == "FileName" ||
        strEntry == "FileExt")
        return strEntry + " ";
    return strEntry + "\r\n";
}

void CScriptDlg::BuildControls() {
    setWindowTitle(QStringLiteral("Dided Edoved"));
    resize(SCRIPT_DIALOG_WIDTH, SCRIPT_DIALOG_HEIGHT);

    // The builders run in the order the widgets have always been made in, which is the order
    // the dialog lists its children.
    QVBoxLayout* pScriptPane = BuildScriptPane();
    BuildLibraryControls();
    QGroupBox* pTestBox = BuildTestBox();
    QScrollArea* pSideColumn = BuildSideColumn(pTestBox);
    QHBoxLayout* pButtons = BuildButtons();

    auto* pPanes = new QHBoxLayout;
    pPanes->addLayout(pScriptPane, 1);
    pPanes->addWidget(pSideColumn, 0);
    auto* pMain = new QVBoxLayout(this);
    pMain->addLayout(pPanes, 1);
    pMain->addLayout(pButtons);
    SetTabOrder();
}

void CScriptDlg::Remember(int nId, QWidget* pWidget, const char* pszName) {
    pWidget->setObjectName(QString::fromLatin1(pszName));
    m_mapControls.insert(nId, pWidget);
}

QVBoxLayout* CScriptDlg::BuildScriptPane() {
    m_pEditor = new CScriptEditor(this);
    m_pEditor->setWindowTitle(QStringLiteral("VM Script"));
    m_pEditor->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Remember(IDC_SCRIPT_EDITOR, m_pEditor, "scriptEditor");

    m_pOutput = new COutputList(this);
    m_pOutput->setWindowTitle(QStringLiteral("Output"));
    Remember(IDC_OUTPUT_LIST, m_pOutput, "outputList");

    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("progress"));
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(0);
    m_pProgress->setFormat(QString());
    // The bar writes its counts in its locale's digits; the words around them are English.
    m_pProgress->setLocale(QLocale::c());
    // Until the first run there is nothing to count; an empty text would look like a field.
    m_pProgress->setTextVisible(false);

    auto* pPane = new QVBoxLayout;
    // 4: 245 of the 310 layout units the two panes share
    AddLabelled(pPane, QStringLiteral("&Process all file names with the script:"), m_pEditor, 4,
                this);
    pPane->addWidget(m_pOutput, 1);
    pPane->addWidget(m_pProgress);
    return pPane;
}

void CScriptDlg::BuildLibraryControls() {
    m_pScriptList = new QListWidget(this);
    m_pScriptList->setSelectionMode(QAbstractItemView::SingleSelection);
    Remember(IDC_SCRIPT_LIST, m_pScriptList, "scriptList");
    m_pNameBox = new QLineEdit(this);
    Remember(IDC_SCRIPT_NAME, m_pNameBox, "scriptName");
    auto* pSave = new QPushButton(QStringLiteral("Sa&ve Script"), this);
    Remember(IDC_SAVE_SCRIPT, pSave, "saveScript");
    auto* pDelete = new QPushButton(QStringLiteral("&Delete Script"), this);
    Remember(IDC_DELETE_SCRIPT, pDelete, "deleteScript");
    m_pSnippetList = new QListWidget(this);
    m_pSnippetList->setSelectionMode(QAbstractItemView::SingleSelection);
    Remember(IDC_SNIPPETS, m_pSnippetList, "snippets");

    connect(pSave, &QPushButton::clicked, this, [this] { OnSaveScript(); });
    connect(pDelete, &QPushButton::clicked, this, [this] { OnDeleteScript(); });
    connect(m_pScriptList, &QListWidget::itemSelectionChanged, this, [this] { OnSelectScript(); });
    m_pSnippetList->installEventFilter(this);
    m_pSnippetList->viewport()->installEventFilter(this);
    m_pScriptList->viewport()->installEventFilter(this);
}

QGroupBox* CScriptDlg::BuildTestBox() {
    auto* pTestBox = new QGroupBox(QStringLiteral("Test / Debug"), this);
    m_pTestInput = new QPlainTextEdit(pTestBox);
    m_pTestInput->setTabChangesFocus(true);
    m_pTestInput->setLineWrapMode(QPlainTextEdit::NoWrap);
    Remember(IDC_TEST_INPUT, m_pTestInput, "testInput");
    m_pTestOutput = new QPlainTextEdit(pTestBox);
    m_pTestOutput->setTabChangesFocus(true);
    m_pTestOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    Remember(IDC_TEST_OUTPUT, m_pTestOutput, "testOutput");
    auto* pTestRun = new QPushButton(QStringLiteral("&Test Run Script"), pTestBox);
    Remember(IDC_TEST_RUN, pTestRun, "testRun");
    auto* pTestLayout = new QVBoxLayout(pTestBox);
    AddLabelled(pTestLayout, QStringLiteral("Test Inp&ut"), m_pTestInput, 1, pTestBox);
    AddLabelled(pTestLayout, QStringLiteral("Test &Output"), m_pTestOutput, 1, pTestBox);
    pTestLayout->addWidget(pTestRun);

    connect(pTestRun, &QPushButton::clicked, this, [this] { OnTestRun(); });
    return pTestBox;
}

QScrollArea* CScriptDlg::BuildSideColumn(QGroupBox* pTestBox) {
    // The column shares its height by the stretch factors below, not by the boxes' own wishes.
    for (QWidget* pBox : std::initializer_list<QWidget*>{m_pScriptList, m_pSnippetList,
                                                         m_pTestInput, m_pTestOutput}) {
        pBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        pBox->setMinimumHeight(SCRIPT_BOX_MIN_HEIGHT);
    }

    auto* pSaveDelete = new QHBoxLayout;
    pSaveDelete->addWidget(Control(IDC_SAVE_SCRIPT));
    pSaveDelete->addWidget(Control(IDC_DELETE_SCRIPT));
    auto* pColumn = new QVBoxLayout;
    AddLabelled(pColumn, QStringLiteral("Scr&ipts"), m_pScriptList, 2, this);
    AddLabelled(pColumn, QStringLiteral("Script &Name"), m_pNameBox, 0, this);
    pColumn->addLayout(pSaveDelete);
    AddLabelled(pColumn, QStringLiteral("&Help Files (double-click to insert the code)"),
                m_pSnippetList, 3, this)
        ->setWordWrap(true);
    pColumn->addWidget(pTestBox, 4);
    auto* pColumnWidget = new QWidget(this);
    pColumnWidget->setLayout(pColumn);
    pColumn->setContentsMargins(0, 0, 0, 0);
    // On a screen too short for the whole column (a large scale factor) the column scrolls,
    // so the dialog still fits and its buttons along the bottom stay in sight.
    auto* pScroll = new QScrollArea(this);
    pScroll->setObjectName(QStringLiteral("sideColumn"));
    pScroll->setWidget(pColumnWidget);
    pScroll->setWidgetResizable(true);
    pScroll->setFrameShape(QFrame::NoFrame);
    pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pScroll->setFocusPolicy(Qt::NoFocus);
    pScroll->setFixedWidth(SCRIPT_SIDE_COLUMN_WIDTH);
    return pScroll;
}

QHBoxLayout* CScriptDlg::BuildButtons() {
    auto* pRun = new QPushButton(QStringLiteral("&Run Script"), this);
    pRun->setDefault(true);
    Remember(IDC_RUN_SCRIPT, pRun, "runScript");
    auto* pClose = new QPushButton(QStringLiteral("&Close"), this);
    Remember(IDC_CLOSE, pClose, "close");
    m_pStopButton = new QPushButton(QStringLiteral("&Stop"), this);
    Remember(IDC_STOP, m_pStopButton, "stop");

    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    pButtons->addWidget(pClose);
    pButtons->addWidget(pRun);
    pButtons->addWidget(m_pStopButton);

    connect(pRun, &QPushButton::clicked, this, [this] { OnRunScript(); });
    connect(pClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pStopButton, &QPushButton::clicked, this, [this] { OnStop(); });
    return pButtons;
}

void CScriptDlg::SetTabOrder() {
    // Tab follows the screen: the editor, the right-hand column top to bottom, then the
    // buttons along the bottom from left to right.
    QWidget* pPrevious = m_pEditor;
    for (int nId : {IDC_SCRIPT_LIST, IDC_SCRIPT_NAME, IDC_SAVE_SCRIPT, IDC_DELETE_SCRIPT,
                    IDC_SNIPPETS, IDC_TEST_INPUT, IDC_TEST_OUTPUT, IDC_TEST_RUN, IDC_CLOSE,
                    IDC_RUN_SCRIPT, IDC_STOP}) {
        QWidget* pNext = Control(nId);
        setTabOrder(pPrevious, pNext);
        pPrevious = pNext;
    }
}

void CScriptDlg::showEvent(QShowEvent* pEvent) {
    // The opener sets the fields between construction and exec(), so they are read here.
    if (!m_bInitialised) OnInitDialog();
    if (!m_bFitted && screen() != nullptr) {
        m_bFitted = true;
        FitToScreen(screen()->availableGeometry());
    }
    QDialog::showEvent(pEvent);
}

void CScriptDlg::FitToScreen(const QRect& available) {
    // The title bar and the borders lie outside the geometry; until the window is shown
    // only the style can tell how large they are.
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    QSize decoration = frameGeometry().size() - geometry().size();
    if (decoration.height() <= 0)
        decoration = QSize(2 * border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
    const QSize room = available.size() - decoration;
    // The editor and the output list give up their height; the layout's minimum keeps every
    // button whole.
    const QSize size = QSize(SCRIPT_DIALOG_WIDTH, SCRIPT_DIALOG_HEIGHT)
                           .boundedTo(room)
                           .expandedTo(minimumSizeHint());
    resize(size);
    const QSize outer = size + decoration;
    const int x = std::clamp(pos().x(), available.left(),
                             std::max(available.left(), available.right() + 1 - outer.width()));
    const int y = std::clamp(pos().y(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - outer.height()));
    move(x, y);
}

bool CScriptDlg::OnInitDialog() {
    if (m_bInitialised) return true;
    m_bInitialised = true;
    CScriptRunner::RegisterTestFunction(m_Basic);
    m_pEditor->AddFunctionKeyword("TestFunction");
    RegisterFileFactFunctions(m_Basic, m_FileFacts);
    for (const std::string& strWord : FileFactFunctionNames()) m_pEditor->AddFunctionKeyword(strWord);
    for (const char* pWord : {"FileNumber", "FileName", "FileExt", "FileCount"})
        m_pEditor->AddVariableKeyword(pWord);
    WriteBoxes();
    m_pEditor->SetupStyles();
    m_pEditor->SetScriptText(m_strScript);
    // The runner made the output list the interpreter's sink and itself its stop poller.
    m_Basic.Reset();
    FillScriptList();
    for (const std::string& strEntry : SnippetEntries()) m_pSnippetList->addItem(ToQt(strEntry));
    m_pEditor->setFocus();
    return true;
}

void CScriptDlg::done(int nResult) {
    if (m_bRunning) return;  // Escape or the close box under a running script: use "Stop"
    if (m_bInitialised) CopyEditorText();  // before that the editor never showed the script
    QDialog::done(nResult);
}

bool CScriptDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // The list would hand Enter on to the default button, and a keyboard user who picked a
    // snippet would run the script over every name instead of inserting the snippet.
    if (pWatched == m_pSnippetList && pEvent->type() == QEvent::KeyPress) {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        const bool bEnter = pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter;
        if (bEnter && (pKey->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            OnInsertSnippet();
            return true;
        }
    }
    // The list reports a double click only when its press came first and hit the same entry,
    // and for any button. The entry under a left double click is the one meant, however
    // the clicks arrived.
    if (pWatched == m_pSnippetList->viewport() && pEvent->type() == QEvent::MouseButtonDblClick) {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        QListWidgetItem* pItem = m_pSnippetList->itemAt(pMouse->position().toPoint());
        if (pMouse->button() == Qt::LeftButton && pItem != nullptr) {
            m_pSnippetList->setCurrentItem(pItem);
            OnInsertSnippet();
        }
        return true;
    }
    // Picking a script replaces the editor's text, and the list would let any button pick
    // one: a right or a middle click, which has nothing else to do here, must not.
    if (pWatched == m_pScriptList->viewport() &&
        (pEvent->type() == QEvent::MouseButtonPress ||
         pEvent->type() == QEvent::MouseButtonDblClick ||
         pEvent->type() == QEvent::MouseButtonRelease))
        return static_cast<QMouseEvent*>(pEvent)->button() != Qt::LeftButton;
    return QDialog::eventFilter(pWatched, pEvent);
}

void CScriptDlg::ReadBoxes() {
    m_strTestInput = FromBox(m_pTestInput);
    m_strTestOutput = FromBox(m_pTestOutput);
    m_strScriptName = FromQt(m_pNameBox->text());
}

void CScriptDlg::WriteBoxes() {
    ToBox(m_pTestInput, m_strTestInput);
    ToBox(m_pTestOutput, m_strTestOutput);
    m_pNameBox->setText(ToQt(m_strScriptName));
}

void CScriptDlg::CopyEditorText() { m_pEditor->GetScriptText(m_strScript); }

// Run commands ----------------------------------------------------------------------------

CScriptRunner::Result CScriptDlg::RunOverNames(const std::string& strSource,
                                               CScriptRunner::Finish finish) {
    CopyEditorText();
    SetRunning(true);
    // Test Run works on typed lines, which stand for no file.
    const bool bFiles = finish == CScriptRunner::Finish::RunScript;
    m_pRunner->SetBeforeEachLine([this, bFiles](int nIndex) {
        m_FileFacts.SetFile(bFiles && m_fnFileOfLine ? m_fnFileOfLine(nIndex) : std::string());
    });
    CScriptRunner::Result result = m_pRunner->RunOverNames(strSource, m_strScript, finish);
    m_pRunner->SetBeforeEachLine(nullptr);
    m_FileFacts.SetFile("");
    SetRunning(false);
    return result;
}

void CScriptDlg::OnRunScript() {
    if (m_bRunning) return;
    ReadBoxes();
    CScriptRunner::Result result = RunOverNames(m_strNames, CScriptRunner::Finish::RunScript);
    m_strResult = result.strText;
    // On an error the runner has written "Errors in Script!" and beeped; the names stay.
    if (result.bSucceeded) accept();
}

void CScriptDlg::OnTestRun() {
    if (m_bRunning) return;
    ReadBoxes();
    CScriptRunner::Result result = RunOverNames(m_strTestInput, CScriptRunner::Finish::TestRun);
    m_strTestOutput = result.strText;
    WriteBoxes();
}

void CScriptDlg::OnStop() { m_pRunner->RequestStop(); }

void CScriptDlg::SetRunning(bool bRunning) {
    m_bRunning = bRunning;
    if (!bRunning) {  // the last file's line and count, not what the pace showed last
        m_pOutput->FlushRepaint();
        m_pProgressSync->Flush();
        m_pProgressPacer->Flush();
    }
    if (bRunning) m_pFocusBeforeRun = focusWidget();
    for (auto it = m_mapControls.cbegin(); it != m_mapControls.cend(); ++it) {
        // The output list only shows; it stays live so the user can scroll through a run.
        if (it.key() == IDC_STOP || it.key() == IDC_OUTPUT_LIST) continue;
        it.value()->setEnabled(!bRunning);
    }
    if (bRunning) {
        m_pStopButton->setFocus();
    } else if (m_pFocusBeforeRun != nullptr && m_pFocusBeforeRun->isEnabled()) {
        m_pFocusBeforeRun->setFocus();
    }
}

void CScriptDlg::ShowProgress(int nDone, int nCount) {
    m_nShownDone = nDone;
    m_nShownCount = nCount;
    m_pProgressSync->Changed();
}

void CScriptDlg::ApplyProgress() {
    const int nDone = m_nShownDone, nCount = m_nShownCount;
    m_pProgressPacer->BeforeChange();
    // A range of 0 .. 0 would show a busy bar; no names is a finished run of nothing.
    m_pProgress->setRange(0, std::max(nCount, 1));
    // The bar fills in its own counts: a text of our own would make every setValue measure
    // it, even while the pace holds its painting back.
    m_pProgress->setFormat(nCount == 0 ? QStringLiteral("0 of 0 files")
                                       : QStringLiteral("%v of %m files"));
    m_pProgress->setValue(nCount == 0 ? 1 : nDone);
    m_pProgress->setTextVisible(true);
}

// Script library ----------------------------------------------------------------------------

void CScriptDlg::FillScriptList() {
    const QSignalBlocker blocker(m_pScriptList);  // refilling is no selection by the user
    m_pScriptList->clear();
    auto* pCurrent = new QListWidgetItem(QString::fromLatin1(SCRIPT_CURRENT_ENTRY));
    pCurrent->setData(SCRIPT_ENTRY_ROLE, QByteArray());
    m_pScriptList->addItem(pCurrent);
    for (const std::string& strName : ListScriptFiles(m_FileSystem, m_strScriptFolder)) {
        auto* pItem = new QListWidgetItem(ToQt(strName));
        pItem->setData(SCRIPT_ENTRY_ROLE,
                       QByteArray(strName.data(), static_cast<qsizetype>(strName.size())));
        m_pScriptList->addItem(pItem);
    }
    m_pScriptList->setCurrentRow(-1);
    m_pScriptList->clearSelection();
}

bool CScriptDlg::SelectedScript(int& nRow, std::string& strEntry) const {
    const QList<QListWidgetItem*> selected = m_pScriptList->selectedItems();
    if (selected.isEmpty()) return false;
    nRow = m_pScriptList->row(selected.front());
    strEntry = selected.front()->data(SCRIPT_ENTRY_ROLE).toByteArray().toStdString();
    return true;
}

void CScriptDlg::OnSelectScript() {
    int nRow = -1;
    std::string strEntry;
    if (m_bRunning || !SelectedScript(nRow, strEntry)) return;
    ReadBoxes();
    CopyEditorText();
    if (m_strHeldScript.empty()) m_strHeldScript = m_strScript;
    if (nRow == 0) {
        m_strScript = m_strHeldScript;
        m_strHeldScript.clear();
        m_strScriptName = SCRIPT_NEW_NAME;
        m_pEditor->SetScriptText(m_strScript);
    } else {
        const size_t nExtension = std::string(SCRIPT_FILE_EXTENSION).size();
        m_strScriptName =
            strEntry.substr(0, strEntry.size() - std::min(strEntry.size(), nExtension));
        // A file that cannot be read leaves the editor as it was.
        m_pEditor->LoadFile(m_strScriptFolder + strEntry);
    }
    WriteBoxes();
}

void CScriptDlg::OnSaveScript() {
    if (m_bRunning) return;
    ReadBoxes();
    CopyEditorText();
    if (!IsValidScriptName(m_strScriptName)) {
        m_Prompt.MessageBox(SCRIPT_INVALID_NAME_MESSAGE);
        return;
    }
    const std::string strPath = m_strScriptFolder + m_strScriptName + SCRIPT_FILE_EXTENSION;
    if (m_FileSystem.Exists(strPath)) {
        const std::string strQuestion = SCRIPT_OVERWRITE_QUESTION + m_strScriptName + "' ?";
        if (m_Prompt.MessageBox(strQuestion, PromptButtons::YesNo) != PromptAnswer::Yes) return;
    }
    if (const FsResult saved = m_pEditor->SaveFile(strPath); !saved)
        m_Prompt.MessageBox("Cannot Write\nThe script " + m_strScriptName +
                            SCRIPT_FILE_EXTENSION + " can't be saved in " + m_strScriptFolder +
                            ": " + std::strerror(saved.nError));
    FillScriptList();
}

void CScriptDlg::OnDeleteScript() {
    if (m_bRunning) return;
    ReadBoxes();
    int nRow = -1;
    std::string strEntry;
    if (!SelectedScript(nRow, strEntry) || nRow == 0) return;
    // Entries come from the folder's listing, but the path must stay inside the folder anyway.
    if (!IsValidScriptName(strEntry)) {
        m_Prompt.MessageBox(SCRIPT_INVALID_NAME_MESSAGE);
        return;
    }
    const std::string strPath = m_strScriptFolder + strEntry;
    if (m_FileSystem.Exists(strPath)) {
        const std::string strQuestion = SCRIPT_DELETE_QUESTION + strEntry;
        if (m_Prompt.MessageBox(strQuestion, PromptButtons::YesNo) != PromptAnswer::Yes) return;
        const FsResult removed = RemoveFile(strPath);
        if (m_FileSystem.Exists(strPath)) {
            // Gone and back (another program saved it again) has no reason of its own.
            const std::string strReason =
                removed ? "it is still there" : std::strerror(removed.nError);
            m_Prompt.MessageBox("The script " + strEntry + " can't be removed from " +
                                m_strScriptFolder + ": " + strReason);
        }
    }
    FillScriptList();
}

void CScriptDlg::OnInsertSnippet() {
    const QList<QListWidgetItem*> selected = m_pSnippetList->selectedItems();
    if (m_bRunning || selected.isEmpty()) return;
    m_pEditor->ReplaceSelection(SnippetText(FromQt(selected.front()->text())));
}

}  // namespace quillet
