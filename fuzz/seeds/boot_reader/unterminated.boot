primary	x.example	db.x
noforward "never closed