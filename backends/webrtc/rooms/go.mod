// Built offline against the Go sources that Debian's packages install (GOPATH mode);
// this file only gives the package a name, so that versioned import paths resolve.
module daxo/rooms

go 1.19
