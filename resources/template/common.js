// What every printed document's page shares. The program fills a page only
// through its functions; every value is shown as plain text.

function setText(id, text) {
  document.getElementById(id).textContent = text;
}

function cell(row, text, className) {
  var td = document.createElement('td');
  td.textContent = text;
  if (className)
    td.className = className;
  row.appendChild(td);
}

// One line of the lines table: its texts in column order, those at the
// columns listed in numeric aligned as numbers.
function addRow(texts, numeric) {
  var row = document.createElement('tr');
  for (var i = 0; i < texts.length; ++i)
    cell(row, texts[i], numeric.indexOf(i) >= 0 ? 'num' : undefined);
  document.getElementById('lines').appendChild(row);
}

// Pages with a page number and an item count.
function setPage(text) { setText('page-no', text); }
function hideItemCount() { document.getElementById('count').style.display = 'none'; }

function getContentSize() {
  var page = document.getElementById('page');
  return { width: page.offsetWidth, height: page.offsetHeight };
}
