#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTreeView>
#include <vector>

// The list of the pickers: rows of texts with a check box on each row (in the first
// column), filled in one go so that a list of tens of thousands of rows refills at once.
class CheckListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CheckListModel(QObject* parent = nullptr);

    void setHeaders(const QStringList& headers);
    QStringList headers() const { return m_headers; }
    // Replaces every row; no row is ticked.
    void setRows(std::vector<QStringList> rows);

    int count() const { return int(m_rows.size()); }
    QString text(int row, int col) const;
    const QStringList& row(int r) const { return m_rows[size_t(r)].cells; }
    void setText(int row, int col, const QString& text);

    bool isChecked(int row) const { return m_rows[size_t(row)].checked; }
    void setChecked(int row, bool checked);
    // The ticked rows, top to bottom as shown.
    std::vector<int> checkedRows() const;

    // Orders the rows by a column's texts (keys: the texts to compare instead, one per row).
    void sortByKeys(const std::vector<QString>& keys, bool descending);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        QStringList cells;
        bool checked = false;
    };
    QStringList m_headers;
    std::vector<Row> m_rows;
};

// The list view over a CheckListModel: report view, check boxes, header clicks reported
// (the pickers sort by their own rules); every fill and sort shows
// the first rows.
class CheckListView : public QTreeView {
    Q_OBJECT
public:
    explicit CheckListView(QWidget* parent = nullptr);
    CheckListModel* listModel() const { return m_model; }
    // Gives every column the width in twips, grown with a large font and never narrower than
    // its header.
    void setColumnWidthsTwips(int twips);
    // The columns' widths together, in pixels.
    int columnsWidth() const;

signals:
    void headerClicked(int column);

private:
    CheckListModel* m_model;
};
