#include "model/record.h"

int CRR::Parse(TextReader&) {
    return 1;
}
