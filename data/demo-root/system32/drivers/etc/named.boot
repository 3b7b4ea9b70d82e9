; Boot file of the Corvane demo machine: a cache zone, two forward zones,
; their reverse zones and a secondary zone whose master is this server itself.
;
directory	%SystemRoot%/system32/drivers/etc
options		no-recursion	; the demo answers from its own zones only

cache		.			named.root

primary		example.com		example.com.db
primary		example.net		example.net.db
primary		10.168.192.in-addr.arpa	10.168.192.in-addr.arpa.db
primary		0.0.127.in-addr.arpa	named.local

secondary	example.org		127.0.0.1	example.org.bak
