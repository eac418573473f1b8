#pragma once

// Base of the configuration records: every row of a table has an id.
struct BaseData {
    int id = 0;
};
