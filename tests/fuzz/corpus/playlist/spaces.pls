[playlist]
File2= /b 
File1="/a"
Title1=x
NumberOfEntries=2
Version=2
