/*
 * Table model over the products of one selection node. loadNode copies, for each product, its cut
 * text, number, full key, whole description and index in the selection; ticks are never copied but
 * read from the selection each time checked or data asks. toggle hands the flip to the selection,
 * and ticksChanged, called once the selection reports back, repaints the tick column. The rows
 * point at the selection they came from, which must stay alive while they are shown.
 */
#include "catalogue/core/ProductTable.h"

#include "catalogue/core/Selection.h"
#include "catalogue/core/ShownName.h"

namespace {

// The product's number, "_" and its description as stored; the number alone when the
// database holds no description, so that it stays apart from an empty one.
QString fullKeyText(const TProductRow &product)
{
    // A NULL and an empty description differ here: product 7 gives "7" for NULL and "7_" for an
    // empty one.
    if (product.description.isNull())
        return QString::number(product.sid);
    return QString::number(product.sid) + QLatin1Char('_') + product.description;
}

} // namespace

TProductTable::TProductTable(QObject *parent) : QAbstractTableModel(parent)
{
}

// Also the horizontal header texts; FieldCount or any other column gives an empty string.
QString TProductTable::fieldName(int column)
{
    switch (column) {
    case PRODUCT:
        return QStringLiteral("PRODUCT");
    case SKU:
        return QStringLiteral("SKU");
    case CHECKED:
        return QStringLiteral("CHECKED");
    case FULLKEY:
        return QStringLiteral("FULLKEY");
    default:
        return QString();
    }
}

void TProductTable::loadNode(const TSelection &selection, int node)
{
    // The reset brackets the whole rebuild, so views drop the old rows before fRows changes.
    beginResetModel();
    fRows.clear();
    // Set before the range check, so it names the latest selection even when no rows are loaded.
    fSelection = &selection;
    if (node >= 0 && node < selection.nodeCount()) {
        const QList<int> &products = selection.productsOf(node);
        fRows.reserve(products.size());
        for (int index : products) {
            const TProductRow &product = selection.product(index);
            Row row;
            // Cut to kProductWidth columns; the whole text is kept apart in description for
            // display and tooltip.
            row.product = product.description.left(kProductWidth);
            row.sku = product.sid;
            row.fullKey = fullKeyText(product);
            row.description = product.description;
            row.descriptionMissing = product.description.isNull();
            row.selectionProduct = index;
            fRows.append(row);
        }
    }
    endResetModel();
}

bool TProductTable::toggle(int row, TSelection &selection)
{
    if (row < 0 || row >= fRows.size())
        return false;
    // The selection tells its watcher, which shows the ticks anew (ticksChanged).
    return selection.toggleProduct(fRows.at(row).selectionProduct);
}

void TProductTable::ticksChanged()
{
    // An empty table has no range of cells to report.
    if (!fRows.isEmpty())
        emit dataChanged(index(0, CHECKED), index(int(fRows.size()) - 1, CHECKED));
}

QString TProductTable::product(int row) const
{
    // value() gives a default Row for a row out of range: empty texts and number 0.
    return fRows.value(row).product;
}
qint32 TProductTable::sku(int row) const
{
    return fRows.value(row).sku;
}
bool TProductTable::checked(int row) const
{
    // The bounds check comes first, because fSelection stays null until loadNode and must not be
    // read for a table without rows.
    return row >= 0 && row < fRows.size() && fSelection->isTicked(fRows.at(row).selectionProduct);
}
QString TProductTable::fullKey(int row) const
{
    return fRows.value(row).fullKey;
}

int TProductTable::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : int(fRows.size());
}

int TProductTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FieldCount;
}

QVariant TProductTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= fRows.size())
        return QVariant();
    const Row &r = fRows.at(index.row());
    if (role == Qt::ToolTipRole) {
        // Given for every column of the row, not only the product cell.
        const QString shown = r.descriptionMissing ? missingName() : isolatedName(r.description);
        return shown + QStringLiteral("\nProduct ") + QString::number(r.sku);
    }
    // Its own role, so it is answered before the display and edit filter below.
    if (role == kNameMissingRole && index.column() == PRODUCT)
        return r.descriptionMissing;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case PRODUCT:
        // Shown whole, so that the grid's column ends a long one in an ellipsis
        // rather than in the middle of a word; the field keeps its width.
        if (role == Qt::EditRole)
            return r.product;
        return r.descriptionMissing ? missingName() : r.description;
    case SKU:
        return r.sku;
    case CHECKED:
        return fSelection->isTicked(r.selectionProduct);
    case FULLKEY:
        return r.fullKey;
    default:
        return QVariant();
    }
}

QVariant TProductTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers fall back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
