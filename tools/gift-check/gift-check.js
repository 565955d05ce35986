#!/usr/bin/env node
// Test tool: reads a GIFT file with gift-pegjs, a parser written apart from this program,
// and prints what it found as JSON, one object per question in file order:
//   {"category": "...", "type": "MC", "text": "...", "answers": [{"text": "...", "right": true}]}
// Texts are compared as a platform shows them: runs of blanks as one, no blanks at the
// edges, HTML's &nbsp; and the like as characters. Exit code 77: gift-pegjs is missing.
'use strict';
const fs = require('fs');

let parser;
try {
    parser = require('gift-pegjs');
} catch (e) {
    process.stderr.write('gift-pegjs is not installed: run scripts/setup.sh\n');
    process.exit(77);
}

function normalized(t) {
    let text = t.text;
    if (t.format === 'html') {
        text = text.replace(/&nbsp;/g, ' ').replace(/&lt;/g, '<').replace(/&gt;/g, '>')
                   .replace(/&quot;/g, '"').replace(/&amp;/g, '&');
    }
    return text.replace(/[ \t]+/g, ' ').trim();
}

const input = fs.readFileSync(process.argv[2], 'utf8');
let parsed;
try {
    parsed = parser.parse(input);
} catch (e) {
    const at = e.location ? `${e.location.start.line}:${e.location.start.column}: ` : '';
    process.stderr.write(`${process.argv[2]}:${at}${e.message}\n`);
    process.exit(1);
}
let category = '';
const questions = [];
for (const q of parsed) {
    if (q.type === 'Category') {
        category = q.title.trim();
        continue;
    }
    const answers = (q.choices || []).map(c => ({
        text: normalized(c.text),
        right: c.isCorrect || (c.weight !== null && c.weight > 0),
    }));
    questions.push({category, type: q.type, text: normalized(q.stem), answers});
}
process.stdout.write(JSON.stringify(questions, null, 1) + '\n');
