directory /tmp
sortlist 10.0.0.0 10.1.0.0&255.255.0.0
max-fetch 5
limit transfers-per-ns 3
options query-log forward-only
forwarders 127.0.0.1 bogus
noforward example.net
xfrnets 10.0.0.0&255.0.0.0
bogusns 1.2.3.4
cache . named.root 3600
primary example.com db.example.com
secondary example.org 10.0.0.1 10.0.0.2 db.example.org
stub/IN example.net 10.0.0.3
include "other file"
