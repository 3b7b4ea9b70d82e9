directory /tmp
include "file with blanks"
include input
include
noforward "quoted \" name" plain\ word
primary "x y" "db x y"
directory "/tmp/a dir"
