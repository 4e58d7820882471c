/*
 * Gives the seeding calls bodies that succeed without touching the database, and defines an empty
 * view list.
 */
#include "db/Database.h"

// Placeholder until the reference data lands.
bool CreateDefaultRowsAndViews() { return true; }
bool InitDb() { return true; }
bool InitFunction() { return true; }
void LoadFlowFlag() {}

#include "db/SchemaDef.h"

const std::vector<ViewDef>& Schema::views() {
    static const std::vector<ViewDef> v;
    return v;
}
