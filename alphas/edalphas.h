// The alpha label editor's module: the label tables, their default labels and sorting (in
// alpha_tables.h), and the editor built on them.
#pragma once

#include "alphas/alpha_tables.h"
