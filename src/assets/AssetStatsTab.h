#pragma once

#include "documents/FieldList.h"

#include <QWidget>

class FlexGrid;

// The tab 固定资产统计 of 固定资产管理: for a site, an asset, both or neither, the assets put to
// use with the depreciation each has charged over all sites, and the uses with theirs; an open
// use counts to today, a closed one to the day it left.
class AssetStatsTab : public QWidget {
    Q_OBJECT
public:
    explicit AssetStatsTab(QWidget* parent = nullptr);

    void run();   // 统计
    void clear(); // 重置
    // An asset chosen from the form's left list.
    void assetChosen(const QString& no, const QString& name, const QString& grade);

private:
    QString criterion(const QString& column) const;

    FieldSet m_fields;         // CmbTj(0) site, (1) asset number, (2) asset name, TxtTj grade
    FlexGrid* m_grids[2] = {}; // MSFMX(1), MSFMX(2)
};
