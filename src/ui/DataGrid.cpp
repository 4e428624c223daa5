/*
 * Wraps a GridView over a SqlPagedModel, with a row of per-column filter boxes above and a row of
 * footer totals below, both kept under their header sections by layoutBars. View keys and clicks
 * become model editing (insert, post, cancel, remove) when the model is editable, or rowActivated
 * otherwise. A "[row/count]" position text follows model and selection signals. A row being edited
 * is posted when the current row leaves it and before a refresh; model errors are shown as
 * messages, and callers get false.
 */
#include "ui/DataGrid.h"

#include "ui/AmountDelegate.h"
#include "ui/GridView.h"
#include "ui/Messages.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace savu {

namespace {

    // A cell's text editor takes no more characters than its column holds;
    // what gets past (pasted, set otherwise) is refused by the write.
    class LengthLimitDelegate : public QStyledItemDelegate {
    public:
        LengthLimitDelegate(SqlPagedModel* model, QObject* parent)
            : QStyledItemDelegate(parent)
            , m_model(model)
        {
        }

        QWidget* createEditor(
            QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
            auto* line = qobject_cast<QLineEdit*>(editor);
            // Only line editors of columns found in the table's schema as Text with a positive
            // size are limited; grids without a table and columns past the model's list are left
            // alone.
            if (line && !m_model->table().isEmpty() && index.column() < m_model->columns().size())
                if (const Column* c = Schema::table(m_model->table()).find(m_model->columns()[index.column()].name))
                    if (c->type == ColumnType::Text && c->size > 0)
                        line->setMaxLength(c->size);
            return editor;
        }

    private:
        SqlPagedModel* m_model;
    };

} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent)
    , m_model(new SqlPagedModel(this))
    , m_view(new GridView(this))
    , m_filterBar(new QWidget(this))
    , m_footerBar(new QWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    // No margins or spacing: the bar cells are placed at x positions taken from the view's header,
    // so the bars must start where the view does.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_filterBar);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footerBar);
    m_filterBar->setObjectName(QStringLiteral("filterRow"));
    m_footerBar->setObjectName(QStringLiteral("footerRow"));
    // setColumns decides later: the footer only when some column sums, the filter row only when it
    // was asked for.
    m_filterBar->hide();
    m_footerBar->hide();
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new LengthLimitDelegate(m_model, m_view));
    setFocusProxy(m_view);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current, const QModelIndex& previous) {
            // A missing index is passed on as row -1.
            onCurrentRowChanged(current.isValid() ? current.row() : -1, previous.isValid() ? previous.row() : -1);
        });
    // The position text includes the row count, so every reset, insertion and removal renews it.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::updatePosition);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::updatePosition);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::updatePosition);
    connect(m_model, &SqlPagedModel::totalsChanged, this, &DataGrid::updateFooter);
    connect(m_model, &SqlPagedModel::failed, this, [this](const AppError& e) { Messages::error(this, e); });
    connect(m_model, &SqlPagedModel::stateChanged, m_view->verticalHeader(),
        [this] { m_view->verticalHeader()->viewport()->update(); });

    QHeaderView* header = m_view->horizontalHeader();
    // Resizing, moving or re-laying out header sections, and horizontal scrolling, move the filter
    // and footer cells with their columns.
    connect(header, &QHeaderView::sectionResized, this, &DataGrid::layoutBars);
    connect(header, &QHeaderView::sectionMoved, this, &DataGrid::layoutBars);
    connect(header, &QHeaderView::geometriesChanged, this, &DataGrid::layoutBars);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::layoutBars);
    // eventFilter re-places the bars on the view's resizes and shows, and tracks mouse presses on
    // the viewport.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // Double-click activates a row only in a read-only grid; in an editable one it opens the
        // cell editor instead.
        if (!m_model->isEditable())
            emit rowActivated(i.row());
    });
    connect(m_view, &GridView::enterPressed, this, [this] {
        // In an editable grid with fixed rows Enter first moves to the editable column, then opens
        // the cell; in a read-only grid it activates the current row, if any.
        if (m_model->isEditable()) {
            if (m_model->rowsFixed())
                duzenlenenSutunaGit();
            beginEditCurrent();
        } else if (currentRow() >= 0)
            emit rowActivated(currentRow());
    });
    connect(m_view, &GridView::insertPressed, this, [this] {
        if (m_model->isEditable() && !m_model->rowsFixed())
            insertRow();
    });
    connect(m_view, &GridView::deletePressed, this, [this] {
        if (m_model->isEditable() && !m_model->rowsFixed())
            removeCurrent();
    });
    // Moving by keyboard keeps the cell cursor in the one column that is
    // typed. A click stays where it was made: typing there must not write
    // into another cell of the row.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // m_fareIle is true from a mouse press or double-click on the viewport until the button is
        // released.
        if (!m_fareIle)
            duzenlenenSutunaGit();
    });
    connect(m_view, &GridView::escapePressed, this, [this] {
        if (m_model->isEditable())
            cancel();
    });

    setEmptyText(VeriYok);
    updatePosition();
}

void DataGrid::setColumns(const GridColumns& columns)
{
    // Filter boxes, footer labels and amount delegates were made for the old columns; they go
    // before the model changes, while columnCount still gives the old count.
    qDeleteAll(m_filters);
    qDeleteAll(m_footers);
    m_filters.clear();
    m_footers.clear();
    for (int i = 0; i < m_model->columnCount(); ++i)
        if (QAbstractItemDelegate* d = m_view->itemDelegateForColumn(i)) {
            m_view->setItemDelegateForColumn(i, nullptr);
            delete d;
        }
    m_model->setColumns(columns);
    bool anyFooter = false;
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn& c = columns[i];
        m_view->setColumnWidth(i, c.width);
        // Money columns get two decimals, Quantity columns three; other columns keep the
        // length-limiting delegate.
        if (c.kind == ColumnKind::Money || c.kind == ColumnKind::Quantity)
            m_view->setItemDelegateForColumn(i, new AmountDelegate(c.kind == ColumnKind::Quantity ? 3 : 2, m_view));

        auto* f = new QLineEdit(m_filterBar);
        f->setObjectName(QStringLiteral("filter_") + c.name);
        f->setPlaceholderText(m_filterHint);
        f->setClearButtonEnabled(false);
        const QString name = c.name;
        // Every keystroke refilters the model on this column and moves to the first row; a failing
        // filter shows an error and keeps the typed text.
        connect(f, &QLineEdit::textChanged, this, [this, name](const QString& text) {
            try {
                m_model->setFilter(name, text);
                if (m_model->rowCount() > 0)
                    setCurrentRow(0);
            } catch (const AppError& e) {
                Messages::error(this, e);
            }
        });
        // Keyed by lower-cased column name, the same way layoutBars looks them up.
        m_filters.insert(c.name.toLower(), f);

        if (c.footerSum) {
            anyFooter = true;
            auto* l = new QLabel(m_footerBar);
            l->setObjectName(QStringLiteral("footer_") + c.name);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setFrameShape(QFrame::StyledPanel);
            m_footers.insert(c.name.toLower(), l);
        }
    }
    // Both bars take a default line edit's height, so filter boxes fit and footer labels match
    // them.
    const int h = QLineEdit().sizeHint().height();
    m_filterBar->setFixedHeight(h);
    m_footerBar->setFixedHeight(h);
    m_footerBar->setVisible(anyFooter);
    m_filterBar->setVisible(m_filterRow);
    layoutBars();
}

void DataGrid::setQuery(const QString& sql, const QVariantMap& params, const QString& orderBy)
{
    m_model->setQuery(sql, params, orderBy);
}

void DataGrid::select()
{
    // Key and row are taken before the re-read so the same record can be found again afterwards.
    const QVariant key = currentKey();
    const int row = currentRow();
    m_model->select();
    if (m_model->rowCount() == 0)
        return updatePosition();
    // Most refreshes leave the row where it was; only look it up when not.
    int target = -1;
    if (key.isValid())
        target = row >= 0 && row < m_model->rowCount() && m_model->key(row) == key ? row : m_model->rowOfKey(key);
    if (target < 0)
        target = qBound(0, row, m_model->rowCount() - 1);
    setCurrentRow(target);
    updatePosition();
}

bool DataGrid::refresh()
{
    // A row being typed is written first, as when the grid leaves it.
    if (!post())
        return false;
    // Reached only when the edit was written or there was none; a failing re-read is shown and
    // false is returned.
    try {
        select();
        return true;
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
}

void DataGrid::setFilterRowVisible(bool visible)
{
    m_filterRow = visible;
    m_filterBar->setVisible(visible);
    layoutBars();
}

void DataGrid::setFilterHint(const QString& hint)
{
    m_filterHint = hint;
    for (QLineEdit* f : std::as_const(m_filters))
        f->setPlaceholderText(hint);
}

void DataGrid::setEmptyText(const QString& text)
{
    m_view->setEmptyText(text);
}

QString DataGrid::emptyText() const
{
    return m_view->emptyText();
}

void DataGrid::setIncrementalSearchColumn(const QString& column)
{
    m_view->setIncrementalSearchColumn(column);
}

int DataGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    // A row past the first page, before the count came: counted now.
    if (row >= m_model->rowCount())
        m_model->totalCount();
    // A negative row, or one still beyond the rows after counting, is ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The cursor keeps its column, column 0 without a current index, clamped to the model's last
    // column.
    const int col = qMax(0, m_view->currentIndex().column());
    const QModelIndex i = m_model->index(row, qMin(col, m_model->columnCount() - 1));
    m_view->setCurrentIndex(i);
    m_view->scrollTo(i);
}

QVariant DataGrid::currentValue(const QString& column) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : m_model->value(row, column);
}

QVariant DataGrid::currentKey() const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : m_model->key(row);
}

QVariantMap DataGrid::currentRecord() const
{
    const int row = currentRow();
    return row < 0 ? QVariantMap() : m_model->record(row);
}

bool DataGrid::moveToKey(const QVariant& key)
{
    // A key not among the model's rows leaves the current row as it is.
    const int row = m_model->rowOfKey(key);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

void DataGrid::updatePosition()
{
    // Example: the third of 40 rows gives "[3/40]"; with no current row it reads "[0/40]".
    const QString text = QStringLiteral("[%1/%2]").arg(currentRow() + 1).arg(m_model->rowCount());
    if (text == m_position)
        return;
    m_position = text;
    emit positionChanged(m_position);
}

void DataGrid::updateFooter()
{
    updatePosition();
    // Totals of a long list arrive after its first screen.
    if (m_model->countPending()) {
        // While the count is pending, the labels are blanked rather than left with old totals.
        for (QLabel* l : std::as_const(m_footers))
            l->clear();
        return;
    }
    for (auto it = m_footers.cbegin(); it != m_footers.cend(); ++it) {
        const int c = m_model->columnIndex(it.key());
        // A footer whose column the model no longer has shows nothing.
        it.value()->setText(c < 0 ? QString() : m_model->footerText(m_model->columns()[c].name));
    }
}

void DataGrid::onCurrentRowChanged(int row, int)
{
    // Moving off the edited row posts it; moving onto it, or a move made while a new row is being
    // dropped, posts nothing.
    if (m_model->state() != SqlPagedModel::State::Browse && row != m_model->editRow() && !m_model->isDroppingNewRow())
        post();
    updatePosition();
    emit currentRowChanged(currentRow());
}

DataGrid::~DataGrid()
{
    // The base class hides and deletes the view after this grid's own tables
    // are gone, and the view's header still reports its geometry then: no
    // signal of a child may reach the grid any more.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void DataGrid::layoutBars()
{
    QHeaderView* header = m_view->horizontalHeader();
    // The viewport's x inside the view skips the vertical header, so each cell sits under its
    // header section.
    const int origin = m_view->viewport()->geometry().x();
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const QString name = m_model->columns()[i].name.toLower();
        const int x = origin + header->sectionViewportPosition(i);
        const int w = header->sectionSize(i);
        const bool shown = !header->isSectionHidden(i);
        for (QWidget* bar :
            { static_cast<QWidget*>(m_filters.value(name)), static_cast<QWidget*>(m_footers.value(name)) }) {
            if (!bar)
                continue;
            // Both kinds use the filter bar's height, which setColumns made equal to the footer
            // bar's.
            bar->setGeometry(x, 0, w, m_filterBar->height());
            bar->setVisible(shown);
        }
    }
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_view || watched == m_view->viewport())
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest))
        layoutBars();
    if (watched == m_view->viewport()) {
        // A double-click counts as a press, so the cursor stays in the clicked column.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_fareIle = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_fareIle = false;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- editing ---------------------------------------------------------------------------

void DataGrid::setEditable(bool editable)
{
    m_model->setEditable(editable);
    // Editable grids open a cell on double-click, the platform's edit key, any typed key, or a
    // click on the selected cell; read-only grids open none.
    m_view->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                     : QAbstractItemView::NoEditTriggers);
}

void DataGrid::setEditableColumns(const QStringList& columns)
{
    // An empty column list makes the grid read-only.
    setEditable(!columns.isEmpty());
    m_model->setEditableColumns(columns);
    if (currentRow() >= 0)
        setCurrentRow(currentRow());
}

bool DataGrid::insertRow()
{
    try {
        if (m_view->isEditing())
            m_view->setFocus(); // commits the open editor
        // The cursor goes to the new row's first editable or checkable column, or column 0 when
        // there is none.
        const int row = m_model->insertNew();
        int col = 0;
        for (int i = 0; i < m_model->columnCount(); ++i)
            if (m_model->flags(m_model->index(row, i)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) {
                col = i;
                break;
            }
        const QModelIndex idx = m_model->index(row, col);
        m_view->setCurrentIndex(idx);
        m_view->scrollTo(idx);
        return true;
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
}

bool DataGrid::post()
{
    // A cell still being typed counts as typed.
    m_view->commitOpenEditor();
    if (m_model->state() == SqlPagedModel::State::Browse)
        return true;
    try {
        // The edited row is taken before post(), which returns the written record's key.
        const int row = m_model->editRow();
        const QVariant key = m_model->post();
        // The written row may sort elsewhere; keep the user on it when they
        // posted from the row itself (not by moving to another row).
        if (currentRow() == row && m_model->key(row) != key)
            moveToKey(key);
        updatePosition();
        return true;
    } catch (const AppError& e) {
        // A refused write is shown; false tells callers such as refresh not to go on.
        Messages::error(this, e);
        return false;
    }
}

void DataGrid::cancel()
{
    m_model->cancel();
    updatePosition();
}

bool DataGrid::removeCurrent()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    try {
        m_model->removeAt(row);
        if (m_model->rowCount() > 0)
            setCurrentRow(qMin(row, m_model->rowCount() - 1));
        updatePosition();
        return true;
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
}

void DataGrid::duzenlenenSutunaGit()
{
    const QModelIndex current = m_view->currentIndex();
    // Nothing moves without a current cell, when rows are not fixed, or when the current cell is
    // already editable.
    if (!current.isValid() || !m_model->rowsFixed() || (m_model->flags(current) & Qt::ItemIsEditable))
        return;
    // Otherwise the cursor moves, in the same row, to the leftmost editable column.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->flags(m_model->index(current.row(), c)) & Qt::ItemIsEditable) {
            m_view->setCurrentIndex(m_model->index(current.row(), c));
            return;
        }
}

void DataGrid::beginEditCurrent()
{
    const QModelIndex i = m_view->currentIndex();
    // Only an editable cell opens; on a read-only cell Enter does nothing.
    if (i.isValid() && (m_model->flags(i) & Qt::ItemIsEditable))
        m_view->edit(i);
}

} // namespace savu
