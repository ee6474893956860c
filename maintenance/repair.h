#pragma once
// The repair pass after a rebuild without failures: rows that hang on
// nothing are deleted, references to missing reference rows set to 0, each
// wine's vintages rewritten in year order, pictures of the exchange table
// written out, the sort texts recomputed and the wine and tasting tables
// rebuilt once more.
class INDEX;

void REPAIRPASS(INDEX& index);
