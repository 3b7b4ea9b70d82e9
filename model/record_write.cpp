#include "model/record.h"

int CRR::Write(std::string&, std::string&, std::uint32_t, std::int32_t, bool) {
    return 0;
}
