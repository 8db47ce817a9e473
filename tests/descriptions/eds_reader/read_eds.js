// Reads a CANopen EDS with the canopen package's reader and prints what it
// found as JSON Lines: first the file's header, then one line per object and
// per sub-object. The C++ tests compare these with what the project's tables
// meant. Every line is a flat object of strings, numbers and nulls; object
// lists are hexadecimal indexes separated by blanks.
// Usage: node read_eds.js FILE.eds
'use strict';

const fs = require('fs');
const ini = require('ini');
// The EDS reader alone: the package's device layer needs a native module
// that the tests do not build.
const { Eds } = require('canopen/source/eds');

// A number as CiA 306 writes it: "0x" hexadecimal, a leading 0 octal, else
// decimal. null when the text is none of these.
function ciaNumber(text) {
    if (typeof text !== 'string')
        return null;
    text = text.trim();
    if (/^0[xX][0-9a-fA-F]+$/.test(text))
        return parseInt(text.slice(2), 16);
    if (/^0[0-7]*$/.test(text))
        return parseInt(text, 8);
    if (/^[1-9][0-9]*$/.test(text))
        return parseInt(text, 10);
    return null;
}

function plain(value) {
    if (typeof value === 'bigint')
        return value.toString();
    if (Buffer.isBuffer(value))
        return value.toString('hex');
    return value === undefined ? null : value;
}

const path = process.argv[2];
const eds = new Eds();
try {
    eds.load(path);
} catch (e) {
    console.log(JSON.stringify({ kind: 'error', message: String(e.message || e) }));
    process.exit(3);
}
const file = ini.parse(fs.readFileSync(path, 'utf-8'));
// Section names are hexadecimal; the reader's keys may differ in case.
const sections = {};
for (const [name, keys] of Object.entries(file))
    sections[name.toUpperCase()] = keys;

const header = { kind: 'header' };
for (const key of ['ProductNumber', 'VendorNumber', 'RevisionNumber', 'NrOfRXPDO', 'NrOfTXPDO'])
    header[key] = ciaNumber(eds.deviceInfo[key]);
for (const list of ['MandatoryObjects', 'OptionalObjects', 'ManufacturerObjects']) {
    const section = file[list] || {};
    const count = ciaNumber(section['SupportedObjects']);
    const objects = [];
    for (let k = 1; k <= (count || 0); ++k) {
        const index = ciaNumber(section[String(k)]);
        objects.push(index === null ? 'invalid' : index.toString(16).toUpperCase().padStart(4, '0'));
    }
    header[list + 'Count'] = count;
    header[list] = objects.join(' ');
}
console.log(JSON.stringify(header));

function describe(entry, subIndex) {
    const section = sections[entry.key.toUpperCase()] || {};
    return {
        kind: 'object',
        index: entry.index,
        subIndex,
        name: entry.parameterName,
        objectType: entry.objectType,
        subNumber: ciaNumber(section['SubNumber']),
        dataType: plain(entry.dataType),
        accessType: plain(entry.accessType),
        defaultValue: plain(entry.defaultValue),
        value: entry.subNumber ? null : plain(entry.value),
        pdoMapping: plain(entry.pdoMapping),
    };
}

for (const entry of eds.values()) {
    console.log(JSON.stringify(describe(entry, null)));
    if (!entry.subNumber)
        continue;
    for (let sub = 0; sub <= 255; ++sub) {
        const s = entry.at(sub);
        if (s !== undefined)
            console.log(JSON.stringify(describe(s, sub)));
    }
}
