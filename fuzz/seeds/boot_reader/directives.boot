; comment line
SORTLIST 10.0.0.0 10.0.0.0 128.1.0.0&255.255.0.0 1.2.3.4&bad
limit transfers-in 7
limit datasize 2M
limit bogus 3
max-fetch 5x
options query-log bogus fake-iquery no-recursion
slave ; forwarding only
forwarders 1.2.3.4 banana 5.6.7.8&255.0.0.0
tcplist 10.0.0.0&255.0.0.0 10.1.0.0
bogusns 1.2.3.4
primary/IN example.com db.example.com extra words
cache . root.cache 3600
cache . root.cache x
secondary example.org. 10.0.0.1 10.0.0.2&255.255.255.0 db.example.org
stub example.net 10.0.0.3
secondary
primary only-origin
unknown directive here
Directory C:\\dns\\data ; doubled backslashes, fails here
