-- Checks and rules behind the program's order writes: values the program never writes are
-- refused, an order collected without being painted gives its powder back, and photo rows name
-- their object the one way the program does.

-- Stages, payment states, billing modes and amounts the program knows; anything else is a
-- write gone wrong and would break every device's next sync.
alter table public.orders
  add constraint orders_status_check check (status in ('accepted', 'painted', 'collected')),
  add constraint orders_payment_status_check
    check (payment_status in ('paid', 'partial', 'overdue', 'unpaid')),
  add constraint orders_amounts_check check (
    coalesce(revenue_gross, 0) >= 0 and coalesce(fuel_used, 0) >= 0
    and coalesce(powder_cost, 0) >= 0 and coalesce(energy_cost, 0) >= 0
    and coalesce(labor_cost, 0) >= 0 and coalesce(other_cost, 0) >= 0
    and coalesce(amount_paid, 0) >= 0
    and coalesce(reserved_powder_kg, 0) >= 0 and coalesce(primer_powder_kg, 0) >= 0),
  add constraint orders_order_number_check check (length(btrim(order_number)) > 0);

alter table public.order_items
  add constraint order_items_values_check
    check (length(btrim(name)) > 0 and quantity > 0 and area_m2 >= 0);

-- A photo's object lives at <company>/<order>/<photo>.jpg or .png, nowhere else: the path
-- cannot point into another order's or company's folder.
alter table public.order_photos
  add constraint order_photos_storage_path_check check (
    storage_path in (company_id::text || '/' || order_id::text || '/' || id::text || '.jpg',
                     company_id::text || '/' || order_id::text || '/' || id::text || '.png'));

-- An order collected without a coating run never used its powder: both reservations end.
create or replace function private.orders_release_on_collect()
returns trigger
language plpgsql
security definer
set search_path = public
as $$
begin
  if new.status = 'collected' and old.status is distinct from 'collected'
     and not exists (select 1 from public.coating_runs r where r.order_id = new.id) then
    new.reserved_powder_id := null;
    new.reserved_powder_kg := 0;
    new.primer_powder_id := null;
    new.primer_powder_kg := 0;
  end if;
  return new;
end;
$$;

revoke all on function private.orders_release_on_collect() from public;

create trigger orders_release_on_collect before update of status on public.orders
  for each row execute function private.orders_release_on_collect();
