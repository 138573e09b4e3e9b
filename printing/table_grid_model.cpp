/*
 * Shows a table's rows in a Qt view without copying them: the model keeps a reference to the table
 * and reads rows on demand. The view shows only shown_ rows, which MuestraFilas sets and Reinicia
 * resets. Each count is clamped to what the table really stores, so a table that has shrunk is
 * never indexed past its end.
 */
#include "printing/table_grid_model.h"

#include <algorithm>

TableGridModel::TableGridModel(const Tabla& tbl, QObject* parent) : QAbstractTableModel(parent), tbl_(tbl) {}

Long TableGridModel::Disponibles() const
{
    // fila holds a placeholder at index 0, so the stored rows number size - 1, capped to fit a
    // Long.
    const Long stored = tbl_.fila.empty() ? 0 : static_cast<Long>(std::min<size_t>(tbl_.fila.size() - 1, INT32_MAX));
    return std::max<Long>(0, std::min(tbl_.filas, stored));
}

void TableGridModel::Reinicia(const QStringList& cabeceras)
{
    beginResetModel();
    headers_ = cabeceras;
    shown_ = 0;
    endResetModel();
}

void TableGridModel::MuestraFilas(Long n)
{
    beginResetModel();
    shown_ = std::clamp<Long>(n, 0, Disponibles());
    endResetModel();
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    // It is clamped again here because the table can change after MuestraFilas.
    return parent.isValid() ? 0 : std::min(shown_, Disponibles());
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Grid row 0 is table row 1.
    const Long r = index.row() + 1;
    const FilaTabla& f = tbl_.fila[static_cast<size_t>(r)];
    switch (index.column()) {
    case 0: return QString::number(r);
    case 1: return f.clave;
    case 2: return QString::number(f.serie);
    case 3: return QString::number(f.fraccion);
    default: return {};
    }
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole && section >= 0 && section < headers_.size())
        return headers_[section];
    return {};
}
