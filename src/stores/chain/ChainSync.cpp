#include "stores/chain/ChainSync.h"

namespace gaisan {

Expected<ChainSyncReport, ChainSyncFailure> syncClassroom(DatabaseConnection&, RecordFile&,
                                                          const ChainSyncSources&) {
    return Unexpected(ChainSyncFailure{"the sync is not built yet", false});
}

}  // namespace gaisan
