/*
 * Runs the simulator window. A scroll area in the centre holds TSimulatorView, which paints the
 * link's frame at the zoom and turns left-button drags into press, move and release calls in panel
 * pixels. A right dock shows TSimulatorTagModel through a name filter, and edits there force
 * values through the link. A bottom dock shows the log. connectLink routes the link's callbacks
 * into these widgets. start remembers the launch for Restart, and closing stops the link.
 */
#include "ui/uSimulatorForm.h"

#include "ui/uSimulatorTagModel.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

//-----------------------------------------------------------------------------
// The panel's screen: the frame scaled by the zoom without smoothing; the
// left mouse button is the finger, in panel pixels (clamped to the panel).
//-----------------------------------------------------------------------------
class TSimulatorView : public QWidget {
public:
    // The view keeps a reference to the form's link and reads the current frame from it at every
    // paint.
    explicit TSimulatorView(TSimulatorLink& link) : FLink(link)
    {
        setAccessibleName(QStringLiteral("Panel screen"));
        setObjectName(QStringLiteral("panelView"));
        // paintEvent fills its whole rect, either black or the frame, so Qt need not clear the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::PointingHandCursor);
    }

    void setZoom(int zoom)
    {
        FZoom = zoom;
        fitSize();
    }
    void fitSize()
    {
        // For example, a 320x240 panel at zoom 2 gives a fixed 640x480 widget, which the scroll
        // area scrolls when it is too big.
        setFixedSize(panelSize() * FZoom);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Smoothing is off, so each panel pixel is drawn as a sharp zoom-by-zoom block.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (FLink.frame().isNull())
            painter.fillRect(rect(), Qt::black);
        else
            painter.drawImage(QRect(QPoint(0, 0), FLink.frame().size() * FZoom), FLink.frame());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Other buttons, and a second press during a touch, are ignored, so the link never sees
        // two presses without a release between them.
        if (event->button() != Qt::LeftButton || FTouching)
            return;
        FTouching = true;
        // For example, at zoom 2 the position (101.5, 40) becomes panel point (50, 20).
        FLast = panelPoint(event->position());
        FLink.press(FLast.x(), FLast.y());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint point = panelPoint(event->position());
        // Moves without a touch, and moves within the same panel pixel, send nothing; at zoom 3,
        // motion inside one 3x3 block is dropped.
        if (!FTouching || point == FLast)
            return;
        FLast = point;
        FLink.move(point.x(), point.y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only the left button's release ends the touch it started.
        if (event->button() != Qt::LeftButton || !FTouching)
            return;
        FTouching = false;
        FLink.release();
    }

private:
    QSize panelSize() const
    {
        if (!FLink.frame().isNull())
            return FLink.frame().size();
        // Before any frame arrives, the link's panel size is used, or 320x240 when that size is
        // invalid.
        return FLink.panelSize().isValid() ? FLink.panelSize() : QSize(320, 240);
    }
    QPoint panelPoint(const QPointF& position) const
    {
        const QSize size = panelSize();
        const int x = int(std::floor(position.x() / FZoom)), y = int(std::floor(position.y() / FZoom));
        // Clamping keeps a drag outside the view on the panel's edge. For example, at zoom 2 with
        // x = -3, floor gives -2, which clamps to 0.
        return {std::clamp(x, 0, size.width() - 1), std::clamp(y, 0, size.height() - 1)};
    }

    TSimulatorLink& FLink;
    int FZoom = 1;
    bool FTouching = false;
    QPoint FLast;
};

//-----------------------------------------------------------------------------
// The window.
//-----------------------------------------------------------------------------
TSimulatorForm::TSimulatorForm(const QString& projectName, int zoom, QWidget* parent)
    : QMainWindow(parent), FZoom(std::clamp(zoom, kZoomMin, kZoomMax))
{
    // Closing the window deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Simulator - %1").arg(projectName));
    setAccessibleName(windowTitle());

    FView = new TSimulatorView(FLink);
    FView->setZoom(FZoom);
    FArea = new QScrollArea;
    FArea->setAccessibleName(QStringLiteral("Panel"));
    FArea->setWidget(FView);
    FArea->setAlignment(Qt::AlignCenter);
    FArea->setBackgroundRole(QPalette::Dark);
    setCentralWidget(FArea);

    FState = new QLabel;
    FState->setAccessibleName(QStringLiteral("State"));
    statusBar()->addPermanentWidget(FState);

    createMenus();
    createDocks();
    // The callbacks are connected after createDocks because they use FModel, FView and FLog.
    connectLink();
    showState(QStringLiteral("Not started"));
    resize(900, 640);
}

TSimulatorForm::~TSimulatorForm()
{
    // The model is a child object destroyed after this body runs, so its callbacks, which capture
    // this, are emptied first.
    FModel->onForce = {};
    FModel->onRefused = {};
}

void TSimulatorForm::createMenus()
{
    QMenu* simulator = menuBar()->addMenu(QStringLiteral("&Simulator"));
    // Restart reuses the launch most recently passed to start; before any start, that is a
    // default-constructed launch.
    FRestart = simulator->addAction(QStringLiteral("&Restart"), this, [this] { start(FLaunch); });
    FRestart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    QAction* close = simulator->addAction(QStringLiteral("&Close"), this, [this] { this->close(); });
    close->setShortcut(QKeySequence::Close);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    auto* group = new QActionGroup(this);
    // The actions are appended in factor order, so setZoom finds the action for a factor at index
    // factor - kZoomMin.
    for (int factor = kZoomMin; factor <= kZoomMax; ++factor) {
        QAction* action = view->addAction(QStringLiteral("%1%").arg(factor * 100), this,
                                          [this, factor] { chooseZoom(factor); });
        action->setCheckable(true);
        action->setChecked(factor == FZoom);
        group->addAction(action);
        FZoomActions.append(action);
    }
    view->addSeparator();
    // Zooming past either limit clamps back to the current zoom, and chooseZoom then does nothing.
    QAction* zoomIn = view->addAction(QStringLiteral("Zoom &In"), this, [this] { chooseZoom(FZoom + 1); });
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* zoomOut = view->addAction(QStringLiteral("Zoom &Out"), this, [this] { chooseZoom(FZoom - 1); });
    zoomOut->setShortcuts(QKeySequence::ZoomOut);

    QToolBar* bar = addToolBar(QStringLiteral("Simulator"));
    bar->setObjectName(QStringLiteral("simulatorToolBar"));
    bar->setMovable(false);
    bar->addAction(FRestart);
    bar->addAction(close);
}

void TSimulatorForm::createDocks()
{
    FModel = new TSimulatorTagModel(this);
    // An edited value reaches the running simulation as a force on the tag's name.
    FModel->onForce = [this](const QString& name, qint64 value) { FLink.force(name, value); };
    FModel->onRefused = [this](const QString& message) { showMessage(message); };
    FProxy = new QSortFilterProxyModel(this);
    FProxy->setSourceModel(FModel);
    // The filter matches the name column only, as a plain case-insensitive substring.
    FProxy->setFilterKeyColumn(TSimulatorTagModel::tcName);
    FProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    FFilter = new QLineEdit;
    FFilter->setAccessibleName(QStringLiteral("Tag filter"));
    FFilter->setPlaceholderText(QStringLiteral("Filter"));
    FFilter->setClearButtonEnabled(true);
    connect(FFilter, &QLineEdit::textChanged, FProxy, &QSortFilterProxyModel::setFilterFixedString);

    FTable = new QTableView;
    FTable->setAccessibleName(QStringLiteral("Tags"));
    FTable->setModel(FProxy);
    FTable->verticalHeader()->hide();
    FTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FTable->verticalHeader()->setDefaultSectionSize(FTable->fontMetrics().height() + 6);
    FTable->horizontalHeader()->setStretchLastSection(true);
    FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing any key on a row also starts editing it.
    FTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);

    auto* tags = new QWidget;
    auto* layout = new QVBoxLayout(tags);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(FFilter);
    layout->addWidget(FTable);
    auto* tagDock = new QDockWidget(QStringLiteral("Tags"), this);
    tagDock->setObjectName(QStringLiteral("simulatorTags"));
    tagDock->setWidget(tags);
    addDockWidget(Qt::RightDockWidgetArea, tagDock);

    FLog = new QPlainTextEdit;
    FLog->setAccessibleName(QStringLiteral("Log"));
    FLog->setReadOnly(true);
    // The log keeps at most 10000 lines; the oldest are dropped first.
    FLog->setMaximumBlockCount(10000);
    FLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* logDock = new QDockWidget(QStringLiteral("Log"), this);
    logDock->setObjectName(QStringLiteral("simulatorLog"));
    logDock->setWidget(FLog);
    addDockWidget(Qt::BottomDockWidgetArea, logDock);
    resizeDocks({tagDock, logDock}, {260, 120}, Qt::Horizontal);
    resizeDocks({logDock}, {120}, Qt::Vertical);
}

// The window grows to show the whole panel at its zoom beside the docks, as
// far as the screen allows; it never shrinks what the user made larger.
void TSimulatorForm::growToPanel()
{
    // For example, a 640x480 view in a 500x400 viewport is missing 140x80, so a 900x640 window
    // asks for 1040x720. The bound subtracts the frame decoration, so the outer frame fits the
    // screen's available area.
    const QSize missing = FView->size() - FArea->viewport()->size();
    QSize wanted = size() + QSize(std::max(0, missing.width()), std::max(0, missing.height()));
    if (const QScreen* screen = this->screen())
        wanted = wanted.boundedTo(screen->availableSize() - (frameGeometry().size() - geometry().size()));
    resize(wanted.expandedTo(size()));
}

void TSimulatorForm::connectLink()
{
    FLink.onTags = [this] {
        // A new tag list can mean a different panel, so the view is refitted and the window grows
        // to it.
        FModel->setTags(FLink.tagNames());
        FView->fitSize();
        growToPanel();
    };
    FLink.onFrame = [this] {
        // The view is refitted only when the frame size no longer matches at the current zoom.
        if (FView->size() != FLink.frame().size() * FZoom)
            FView->fitSize();
        FView->update();
    };
    FLink.onValues = [this] { FModel->setValues(FLink.values()); };
    FLink.onLog = [this](const QString& line) { FLog->appendPlainText(line); };
    FLink.onError = [this](const QString& text) { showMessage(text); };
    FLink.onEnded = [this](const QString& text) {
        showState(text);
        FLog->appendPlainText(QStringLiteral("--- %1").arg(text));
    };
}

void TSimulatorForm::start(const TSimulatorLaunch& launch)
{
    // The log and tags are cleared before starting, so nothing from the previous run stays.
    FLaunch = launch;
    FLog->clear();
    FModel->setTags({});
    FLink.start(launch);
    FView->fitSize();
    // The label changes only when the link is running right after start; otherwise the previous
    // text stays until onEnded or onError reports.
    if (FLink.state() == TSimulatorState::ssRunning)
        showState(QStringLiteral("Running"));
}

void TSimulatorForm::setZoom(int zoom)
{
    FZoom = std::clamp(zoom, kZoomMin, kZoomMax);
    FView->setZoom(FZoom);
    // Checking one action in the exclusive group unchecks the others. setChecked does not emit
    // triggered, so chooseZoom is not re-entered.
    FZoomActions[FZoom - kZoomMin]->setChecked(true);
}

void TSimulatorForm::chooseZoom(int zoom)
{
    // The comparison uses the clamped value, so a request beyond the limits is a no-op.
    // onZoomChanged fires only for a real change made here, never from setZoom alone.
    if (std::clamp(zoom, kZoomMin, kZoomMax) == FZoom)
        return;
    setZoom(zoom);
    growToPanel();
    if (onZoomChanged)
        onZoomChanged(FZoom);
}

QWidget* TSimulatorForm::panelView() const
{
    return FView;
}

QString TSimulatorForm::stateText() const
{
    return FState->text();
}

void TSimulatorForm::showState(const QString& text)
{
    FState->setText(text);
}

void TSimulatorForm::showMessage(const QString& text)
{
    // The message clears itself after 8000 ms.
    statusBar()->showMessage(text, 8000);
}

void TSimulatorForm::closeEvent(QCloseEvent* event)
{
    // onEnded is cleared first, so an end reported while stopping does not write into the closing
    // window's state label or log.
    FLink.onEnded = {};
    FLink.stop();
    QMainWindow::closeEvent(event);
}
