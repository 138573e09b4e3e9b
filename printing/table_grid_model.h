#pragma once
// The rows of a numbering table as the panel's grid shows them: a view over the
// table itself, so a table of a million rows costs what its rows cost. The grid
// shows the rows it was told to show (none after a reset), never more than the
// table holds.

#include "document/records.h"

#include <QAbstractTableModel>
#include <QStringList>

class TableGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableGridModel(const Tabla& tbl, QObject* parent = nullptr);

    // Back to the header row alone, with these four header texts.
    void Reinicia(const QStringList& cabeceras);
    // Shows rows 1..n of the table (n clamped to what the table holds).
    void MuestraFilas(Long n);
    Long FilasMostradas() const { return shown_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    Long Disponibles() const;

    const Tabla& tbl_;
    QStringList headers_;
    Long shown_ = 0;
};
