/*
 * Maps each changed table to the columns that hold its id and its sales and purchase codes, builds
 * the type text that declares a block's variables, and reads a code field as an optional that
 * stays empty for a null.
 */
#include "catalogue/changeover/TableColumns.h"

#include "database/DbField.h"

const TTableColumns &tableColumns(TChangedTable table)
{
    static const TTableColumns kColumns[] = {
        {TChangedTable::Department, "TBL_DEPARTMENTS", "DEPT_ID", "VAT_ID", "PURCH_VAT"},
        {TChangedTable::SubDepartment, "TBL_SUB_DEPARTMENTS", "SUB_DEPT", "SALES_VID", "PURCH_VID"},
        {TChangedTable::ThirdLevel, "TBL_L3DEPARTMENTS", "L3DID", "SALES_VID", "PURCH_VID"},
        {TChangedTable::Product, "TBL_PRODUCTS", "SID", "VAT_ID", nullptr},
    };
    // Indexed by the enum's value, so each entry must sit at the position of its own table's value
    // and the table must be one of the four listed.
    return kColumns[int(table)];
}

QString columnType(const TTableColumns &t, const char *column)
{
    return QStringLiteral("type of column %1.%2").arg(QLatin1String(t.name), QLatin1String(column));
}

std::optional<qint32> codeOf(const TDbField &field)
{
    return field.isNull() ? std::nullopt : std::optional<qint32>(field.asInteger());
}
