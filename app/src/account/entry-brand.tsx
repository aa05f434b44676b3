/** The product mark and name at the top of the screens before the application opens. */
export function EntryBrand() {
  return (
    <div className="brand">
      <span className="mark" aria-hidden="true">
        ZV
      </span>
      <span className="brand-name">Zelvana</span>
    </div>
  );
}
