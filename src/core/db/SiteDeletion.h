#pragma once

#include <QString>
#include <QStringList>

// Removes one construction site with everything the database records for it: the site
// row, its contractors, pick-up persons and stages, every document and money record
// naming it (machine rentals, wage settlements and fixed assets included), and its
// subcontracts with their transactions, in one transaction. The contracts' .docx files
// in Contract/ are deleted only after the commit. Stock quantities and prices and the
// staff register are not touched.

struct SiteDeletionResult {
    bool ok = false;
    QString error;             // why nothing was deleted
    QStringList documentsLeft; // contract documents that could not be removed afterwards
};

// No message (DeleteGd in documents/MasterDataUi.h tells the user). It refuses an empty
// site name and a call inside another transaction (the files could not wait for that
// one's outcome).
SiteDeletionResult DeleteSiteRecords(const QString& siteName, int siteNo);
