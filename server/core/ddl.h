// DDL derived from the declared schema for each dialect.
#pragma once

#include <string>
#include <vector>

#include "core/schema.h"
#include "store/store.h"

namespace zelvana::core {

std::string Quote(std::string_view identifier);  // "identifier"
std::string SqlType(ColumnType type, store::Dialect dialect);
// CREATE TABLE IF NOT EXISTS for one table.
std::string CreateTable(const Table& table, store::Dialect dialect);
// CREATE INDEX IF NOT EXISTS for declared indexes and every foreign key.
std::vector<std::string> CreateIndexes(const Table& table);
// ALTER TABLE ... ADD COLUMN for a column added to the declaration later.
std::string AddColumn(const Table& table, const Column& column, store::Dialect dialect);
// Tables in an order where every referenced table comes first.
std::vector<const Table*> CreationOrder(const Schema& schema);

}  // namespace zelvana::core
