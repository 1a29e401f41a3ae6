[playlist]
NumberOfEntries=2
File1=file:///etc/passwd
File2=http://radio.example/live
