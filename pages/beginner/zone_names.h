// The name rules the beginner pages share: which zones they offer, the
// relative form of a name, the file a new domain gets, and who already owns a
// name that an alias would take.
#pragma once

#include "model/record.h"
#include "model/zone.h"

#include <string>

class CBootFile;

// A primary zone that is not a reverse zone: the domains the Hosts and Domain
// defaults pages offer.
bool IsForwardPrimary(const CZone& zone);

// Whether `zone` is still one of the model's zones and still the domain of
// that kind that was chosen: a destroyed zone's memory may hold another zone
// since (a save that drops a primary root zone may add the root hints).
bool StillChosen(const CBootFile& model, const CZone* zone, const std::string& domain,
                 int kind = kZonePrimary);

// `name` without its last characters, as many as `origin` has plus one
// (mail.example.com in example.com gives mail).
std::string RelativeName(const std::string& name, const std::string& origin);

// A typed domain name can name its zone file (the name and ".db") only when
// the file lies in the database directory: no path separator, no leading dot.
bool NamesFileInDatabaseDirectory(const std::string& domain);

// The absolute name of an alias typed as `name` in `origin`: a final dot of
// the typed name is dropped, so that no empty label is made.
std::string AliasOwnerName(const std::string& name, const std::string& origin);

// What already holds the name `owner` in the zone, which a CNAME record then
// could not share: the target of a CNAME record of that name, or the name
// itself when other records own it. Empty when the name is free.
std::string CurrentNameOwner(const CZone& zone, const std::string& owner);
