#pragma once
// A read-only table model over one sheet, for a grid view: only the rows and columns in view
// are ever asked for, so a sheet of a million rows shows at once.

#include "spreadsheet/model/sheet_model.h"

#include <QAbstractTableModel>

#include <memory>

namespace spreadsheet {

class SheetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SheetTableModel(std::shared_ptr<const SheetModel> sheet, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString hyperlinkAt(const QModelIndex &index) const;
    const SheetModel &sheet() const { return *m_sheet; }

    // Links are kept in this role, for views and tests.
    static constexpr int HyperlinkRole = Qt::UserRole + 1;
    // The cell's kind (a CellKind as int), so that a view can tell numbers from texts.
    static constexpr int KindRole = Qt::UserRole + 2;

private:
    std::shared_ptr<const SheetModel> m_sheet;
    int m_rows;
    int m_columns;
};

} // namespace spreadsheet
