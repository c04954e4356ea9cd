// Gives the shared precompiled header of the tests a library to belong to.
