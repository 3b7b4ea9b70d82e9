// corvane check --server: the real server's own checkers on the zones and on
// the boot file's translation, their findings told under the zone's name.
#pragma once

#include "model/boot_file.h"
#include "model/zone.h"

// named-checkzone -i local on a loaded primary zone (no name is looked up
// beyond the zone itself); answers an exit status of the checks.
int ServerCheckZone(const CZone& zone);

// named-checkconf on the translation of `model` into named.conf.
int ServerCheckConf(const CBootFile& model);
